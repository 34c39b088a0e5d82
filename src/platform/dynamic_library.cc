/*
 * Moving and closing: a moved-from value is left null, so each handle is closed by one value only.
 */
#include "platform/dynamic_library.h"

#include <utility>

namespace tamboro {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    // The held library is closed first, or it would be leaked.
    if (handle_ != nullptr) Close(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_ != nullptr) Close(handle_);
}

}  // namespace tamboro
