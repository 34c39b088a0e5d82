#include "platform/disk.h"

#include <io.h>
#include <windows.h>

#include "platform/windows_support.h"

namespace tamboro {

bool SystemDisk::SyncData(int fd, std::string* error) {
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    *error = windows::ErrorText(ERROR_INVALID_HANDLE);
    return false;
  }
  if (::FlushFileBuffers(file)) return true;
  *error = windows::LastErrorText();
  return false;
}

// Windows has no call that starts a range's writing without waiting for
// it; its cache writes behind on its own, and FlushFileBuffers waits.
void SystemDisk::StartWriteBack(int, int64_t) {}

Placed SystemDisk::RenameIntoPlace(const std::string& from, const std::string& to, bool replace,
                                   std::string* error) {
  // Write-through: the call returns once the move is on disk, which is all
  // SyncFolder could have added.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (::MoveFileExW(windows::Utf16(from).c_str(), windows::Utf16(to).c_str(), flags)) return Placed::kDone;
  const DWORD why = ::GetLastError();
  if (!replace && (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS)) return Placed::kNameTaken;
  *error = windows::ErrorText(why);
  return Placed::kFailed;
}

bool SystemDisk::SyncFolder(const std::string&, std::string*) {
  // Windows gives an ordinary user no call that puts a folder's entries on
  // disk (FlushFileBuffers wants a volume handle, which only an
  // administrator may open); the write-through rename has waited for its
  // own entry already.
  return true;
}

}  // namespace tamboro
