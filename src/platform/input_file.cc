/*
 * Reads a regular file through a streambuf: Open resets all state and opens the file, and
 * underflow refills the one buffer from it.
 */
#include "platform/input_file.h"

namespace tamboro {

InputFile::~InputFile() {
  if (fd_ >= 0) Close(fd_);
}

bool InputFile::Open(const std::string& path) {
  if (fd_ >= 0) Close(fd_);
  fd_ = -1;
  size_ = 0;
  error_.clear();
  missing_ = false;
  // An empty get area makes the first read call underflow.
  setg(nullptr, nullptr, nullptr);
  if (!OpenRegular(path)) return false;
  // The buffer is made once and kept for later opens.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);  // only read into
  setg(buffer_.get(), buffer_.get(), buffer_.get());
  return true;
}

InputFile::int_type InputFile::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Once a read has failed, error_ stays set and every later read gives eof.
  if (fd_ < 0 || !error_.empty()) return traits_type::eof();
  const int64_t got = ReadSome(fd_, buffer_.get(), kBufferSize, &error_);
  if (got <= 0) return traits_type::eof();
  setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace tamboro
