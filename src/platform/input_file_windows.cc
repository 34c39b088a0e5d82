#include "platform/input_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The most one ReadFile call is asked for (its count is 32 bits).
constexpr size_t kLargestRead = size_t{1} << 30;

}  // namespace

bool InputFile::OpenRegular(const std::string& path) {
  // Every sharing allowed: a pattern open in another program still reads.
  // Whether the file is regular is asked of the open file, so it cannot
  // change between; a folder is opened too, to say that it is one.
  windows::FileHandle file(::CreateFileW(windows::Utf16(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                                         nullptr));
  if (!file.valid()) {
    const DWORD why = ::GetLastError();
    error_ = windows::ErrorText(why);
    missing_ = windows::IsMissing(why);
    return false;
  }
  std::optional<NotRegular> other;
  uint64_t size = 0;
  if (!windows::Examine(file.get(), &other, &size)) {
    error_ = windows::LastErrorText();
    return false;
  }
  if (other) {
    error_ = NotRegularFileText(*other);
    return false;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  file.release();  // the descriptor holds it now
  fd_ = fd;
  size_ = size;
  return true;
}

int64_t InputFile::ReadSome(int fd, char* data, size_t n, std::string* error) {
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD got = 0;
  if (!::ReadFile(file, data, static_cast<DWORD>(std::min(n, kLargestRead)), &got, nullptr)) {
    const DWORD why = ::GetLastError();
    if (why == ERROR_HANDLE_EOF) return 0;
    *error = windows::ErrorText(why);
    return -1;
  }
  return got;
}

void InputFile::Close(int fd) { ::_close(fd); }

}  // namespace tamboro
