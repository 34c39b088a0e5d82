/*
 * Opens the existing file for writing through its UTF-16 name, writes the bytes from the start in
 * chunks, and gives the system's reason on failure.
 */
#include "platform/write_in_place.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/windows_support.h"

namespace tamboro {

InPlace WriteAtStart(const std::string& path, const void* data, size_t n, std::string* error) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  HANDLE file = wide ? CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                     : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) {
    *error = windows::ErrorText(wide ? GetLastError() : ERROR_INVALID_NAME);
    return InPlace::kCannotOpen;
  }
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    // WriteFile counts in a DWORD, so each call takes at most 1 << 30 bytes.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    DWORD put = 0;
    // A zero-byte write ends the loop as a failure instead of repeating forever.
    if (!WriteFile(file, bytes + done, want, &put, nullptr) || put == 0) {
      *error = windows::ErrorText(GetLastError());
      CloseHandle(file);
      return InPlace::kWriteFailed;
    }
    done += put;
  }
  if (!CloseHandle(file)) {
    *error = windows::ErrorText(GetLastError());
    return InPlace::kWriteFailed;
  }
  return InPlace::kWritten;
}

}  // namespace tamboro
