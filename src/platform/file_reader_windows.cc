#include "platform/file_reader.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// What a handle that is no disk file is, in the POSIX build's words.
std::string NotADiskFile(DWORD type) {
  if (type == FILE_TYPE_PIPE) return "a pipe (FIFO), not a regular file";
  if (type == FILE_TYPE_CHAR) return "a device, not a regular file";
  return "not a regular file";
}

}  // namespace

std::optional<FileReader> FileReader::Open(const std::string& path, std::string* error) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  if (!wide) {
    *error = windows::ErrorText(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // Others may go on reading, writing or renaming it meanwhile, as on POSIX.
  HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A folder is not opened this way at all: say what it is.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    *error = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                 ? "a folder, not a regular file"
                 : windows::ErrorText(code);
    return std::nullopt;
  }
  const DWORD type = GetFileType(file);
  LARGE_INTEGER size{};
  if (type != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    *error = type != FILE_TYPE_DISK ? NotADiskFile(type) : windows::ErrorText(GetLastError());
    CloseHandle(file);
    return std::nullopt;
  }
  return FileReader(reinterpret_cast<intptr_t>(file), static_cast<uint64_t>(size.QuadPart));
}

void FileReader::Close() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

int64_t FileReader::Read(void* data, size_t n, std::string* error) {
  // The offset goes with each read, as pread's does.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position_ & 0xffffffffu);
  at.OffsetHigh = static_cast<DWORD>(position_ >> 32);
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  if (!ReadFile(AsHandle(handle_), data, want, &got, &at)) {
    const DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    *error = windows::ErrorText(code);
    return -1;
  }
  position_ += got;
  return static_cast<int64_t>(got);
}

}  // namespace tamboro
