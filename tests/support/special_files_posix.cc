/*
 * On POSIX the pipe is a FIFO that mkfifo makes in the constructor and unlink removes in the
 * destructor, so Instances holds nothing; the device is /dev/zero.
 */
#include "support/special_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tamboro::testing {

struct NamedPipe::Instances {};  // the FIFO stays until it is unlinked

NamedPipe::NamedPipe(const std::string& folder, const std::string& name) : path_(folder + name) {
  // Mode 0600 lets only the test's user open it, and a name that already exists makes mkfifo fail
  // and throw.
  if (::mkfifo(path_.c_str(), 0600) != 0) {
    throw std::runtime_error("mkfifo " + path_ + ": " + std::strerror(errno));
  }
}

NamedPipe::~NamedPipe() { ::unlink(path_.c_str()); }

std::string DevicePath() { return "/dev/zero"; }

}  // namespace tamboro::testing
