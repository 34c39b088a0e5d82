#include "platform/log_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// Windows' locks keep others from the bytes they cover, so the lock every
// log takes covers one byte far past any log's end: readers of the log are
// never stopped, and a second run still sees it.
constexpr DWORD kLockOffsetHigh = 0x40000000;  // 2^62

// Temporary names tried before the folder is taken to refuse new files.
constexpr int kMostTemporaryNames = 100;

// The most one WriteFile call is given (its count is 32 bits).
constexpr size_t kLargestWrite = size_t{1} << 30;

bool Lock(HANDLE file, DWORD flags) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  return ::LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

// FileRenameInfoEx and its flags (newer Windows 10), which the headers
// declare only for builds that need that Windows to run.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;
struct RenameInfoEx {
  DWORD flags;
  HANDLE root_directory;
  DWORD name_bytes;
  WCHAR name[1];
};

// Moves the file (open here, with deletion shared) over `to`. A log another
// run still writes is open there, which a plain move refuses; Windows 10's
// POSIX semantics replace it as Linux does, and the other run writes on to
// a file without a name. Older systems, other file systems and Wine refuse
// that too: the plain move then says why. The right to move the file is
// taken for the move only: a reader of the log (an editor) does not share
// it.
bool MoveOver(const std::string& from, const std::string& to) {
  const std::wstring source = windows::Utf16(from);
  const std::wstring target = windows::Utf16(to);
  const windows::FileHandle file(::CreateFileW(source.c_str(), DELETE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
  const size_t name_bytes = target.size() * sizeof(wchar_t);
  const size_t bytes = offsetof(RenameInfoEx, name) + name_bytes + sizeof(wchar_t);
  std::vector<uint64_t> buffer((bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t));  // aligned for the handle
  auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
  info->flags = kReplaceIfExists | kPosixSemantics;
  info->name_bytes = static_cast<DWORD>(name_bytes);
  std::copy(target.begin(), target.end(), info->name);
  if (file.valid() && ::SetFileInformationByHandle(file.get(), kRenameInfoEx, info, static_cast<DWORD>(bytes))) {
    return true;
  }
  return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

// Another run's log is still being written at the name: it holds the lock
// every log takes on its file.
bool LogFile::InUseByAnotherRun(const std::string& path) {
  const windows::FileHandle file(::CreateFileW(windows::Utf16(path).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return false;
  if (Lock(file.get(), 0)) return false;  // shared: taken only where another run holds it
  return ::GetLastError() == ERROR_LOCK_VIOLATION;
}

int LogFile::MakeInPlace(const std::string& path, std::string* error) {
  // A log the user made read-only stays as it is; only what is not a plain
  // file of its own (a link, a file with other names) is replaced unasked.
  {
    const windows::FileHandle there(::CreateFileW(
        windows::Utf16(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (there.valid() && ::GetFileInformationByHandle(there.get(), &info) && !(info.dwFileAttributes & kNotPlain) &&
        info.nNumberOfLinks == 1 && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
      *error = path + ": " + windows::ErrorText(ERROR_ACCESS_DENIED);
      return -1;
    }
  }
  // Short, whatever the log's name: a name near the file system's limit
  // still gets its file made beside it. Others may read it while it is
  // written, and the next run may move its own log over it.
  windows::FileHandle file;
  std::string temp;
  for (int tried = 0; !file.valid(); ++tried) {
    temp = FolderOf(path) + windows::FreshName(".ktblog-", "");
    file = windows::FileHandle(::CreateFileW(windows::Utf16(temp).c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD why = ::GetLastError();
    if (!file.valid() && ((why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) ||
                          tried + 1 == kMostTemporaryNames)) {
      *error = "cannot create a file beside " + path + ": " + windows::ErrorText(why);
      return -1;
    }
  }
  // Locked while this run writes it, so that a run at the same time can
  // tell; moved over the name itself, a link there not followed.
  const bool locked = Lock(file.get(), LOCKFILE_EXCLUSIVE_LOCK);
  if (!locked || !MoveOver(temp, path)) {
    const DWORD why = ::GetLastError();
    *error = (locked ? "cannot put the log at " + path : "cannot lock a file beside " + path) + ": " +
             windows::ErrorText(why);
    file = windows::FileHandle();
    ::DeleteFileW(windows::Utf16(temp).c_str());
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY);
  if (fd < 0) {
    *error = "cannot open the log at " + path + ": " + std::strerror(errno);
    file = windows::FileHandle();
    ::DeleteFileW(windows::Utf16(path).c_str());
    return -1;
  }
  file.release();  // the descriptor holds it now
  return fd;
}

int64_t LogFile::WriteSome(int fd, const char* data, size_t n, std::string* error) {
  DWORD wrote = 0;
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (!::WriteFile(file, data, static_cast<DWORD>(std::min(n, kLargestWrite)), &wrote, nullptr)) {
    *error = windows::LastErrorText();
    return -1;
  }
  return wrote;
}

void LogFile::Close(int fd) { ::_close(fd); }

}  // namespace tamboro
