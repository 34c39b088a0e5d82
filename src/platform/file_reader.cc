/*
 * Moving and closing: the moved-from value keeps kNoHandle, so only one value closes the file.
 */
#include "platform/file_reader.h"

#include <utility>

namespace tamboro {

FileReader::FileReader(FileReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(other.size_), position_(other.position_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    // This value's own file is closed before it takes the other's.
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    size_ = other.size_;
    position_ = other.position_;
  }
  return *this;
}

FileReader::~FileReader() { Close(); }

}  // namespace tamboro
