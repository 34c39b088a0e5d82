#include "support/captured_text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/file_stream.h"

namespace tamboro::testing {
namespace {

constexpr char kCaptureName[] = "captured.txt";

}  // namespace

// Binary, so Windows writes the line ends as they are printed.
CapturedFile::CapturedFile() : file_(OpenFileStream(folder_.path() + kCaptureName, "w+b")) {
  if (file_ == nullptr) {
    throw std::runtime_error("cannot open " + folder_.path() + kCaptureName + ": " + std::strerror(errno));
  }
}

CapturedFile::~CapturedFile() { std::fclose(file_); }

std::string CapturedFile::text() {
  std::fflush(file_);
  return folder_.Read(kCaptureName);
}

}  // namespace tamboro::testing
