#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

std::string Failure(const char* what, const std::string& path, const std::string& why) {
  return std::string(what) + " \"" + path + "\": " + why;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The most one WriteFile or ReadFile call is given (its count is 32 bits).
constexpr size_t kLargestCall = size_t{1} << 30;

// Temporary names tried before the folder is taken to refuse new files.
constexpr int kMostTemporaryNames = 100;

// The longest name the folder's file system takes, in UTF-16 units; 0 when
// the system cannot tell. Asked of the open folder: GetVolumeInformationW
// also reads the volume's label (Wine complains on standard error where it
// cannot read the device), which this needs no more than its serial.
DWORD LongestName(const std::string& folder) {
  const windows::FileHandle opened = windows::OpenToExamine(folder.empty() ? "." : folder);
  DWORD longest = 0;
  if (!opened.valid() ||
      !::GetVolumeInformationByHandleW(opened.get(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0)) {
    return 0;
  }
  return longest;
}

}  // namespace

std::string OutputFile::FolderOf(const std::string& path) { return tamboro::FolderOf(path); }

void OutputFile::Discard() {
  // Closed first: a file open here could not go.
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::DeleteFileW(windows::Utf16(temp_).c_str());  // nothing to do if it is gone already
    temp_.clear();
  }
  note_ = TemporaryFileNote();
}

bool OutputFile::CloseFile(int fd, std::string* error) {
  if (::_close(fd) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

std::optional<OutputFile> OutputFile::Make(const std::string& path, std::string* error,
                                           OnNameTaken on_taken, Disk* disk) {
  // What would stop the rename at the end is refused now, before any work.
  const std::string folder = FolderOf(path);
  const DWORD longest = LongestName(folder);
  if (longest > 0 && windows::Utf16(path.substr(folder.size())).size() > longest) {
    *error = Failure("cannot create", path, windows::ErrorText(ERROR_FILENAME_EXCED_RANGE));
    return std::nullopt;
  }
  const DWORD attributes = ::GetFileAttributesW(windows::Utf16(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = Failure("cannot create", path, NotRegularFileText(NotRegular::kFolder));
    return std::nullopt;
  }
  // A new file beside the final name, short whatever that name's length.
  // CREATE_NEW fails on anything already at the name, a link too, so
  // nothing is ever written through one. Others may read it while it is
  // written, and delete it: an interrupt's handler removes it so. They may
  // write it too: the MP3 encoder library reopens the file it encodes to
  // write its tag at the start.
  windows::FileHandle file;
  std::string temp;
  for (int tried = 0; !file.valid(); ++tried) {
    temp = folder + windows::FreshName(".tamboro-", ".tmp");
    file = windows::FileHandle(::CreateFileW(windows::Utf16(temp).c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD why = ::GetLastError();
    if (!file.valid() && ((why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) ||
                          tried + 1 == kMostTemporaryNames)) {
      *error = Failure("cannot create", path, windows::ErrorText(why));
      return std::nullopt;
    }
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY);
  if (fd < 0) {
    *error = Failure("cannot create", path, std::strerror(errno));
    file = windows::FileHandle();
    ::DeleteFileW(windows::Utf16(temp).c_str());
    return std::nullopt;
  }
  file.release();  // the descriptor holds it now
  return OutputFile(path, temp, fd, std::move(on_taken), disk);
}

bool OutputFile::WriteAll(const void* data, size_t n, std::string* error) {
  const char* p = static_cast<const char*>(data);
  const size_t total = n;
  while (n > 0) {
    DWORD written = 0;
    if (!::WriteFile(HandleOf(fd_), p, static_cast<DWORD>(std::min(n, kLargestCall)), &written, nullptr)) {
      *error = Failure("cannot write", path_, windows::LastErrorText());
      return false;
    }
    if (written == 0) {  // a disk file takes something, or fails
      *error = Failure("cannot write", path_, "nothing could be written");
      return false;
    }
    p += written;
    n -= written;
  }
  Wrote(total);
  return true;
}

int64_t OutputFile::Seek(int64_t offset, int whence) {
  DWORD method = FILE_BEGIN;
  switch (whence) {
    case SEEK_SET: method = FILE_BEGIN; break;
    case SEEK_CUR: method = FILE_CURRENT; break;
    case SEEK_END: method = FILE_END; break;
    default: return -1;
  }
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!::SetFilePointerEx(HandleOf(fd_), distance, &position, method)) return -1;
  return position.QuadPart;
}

int64_t OutputFile::Size() const {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(HandleOf(fd_), &size) ? size.QuadPart : -1;
}

int64_t OutputFile::Read(void* data, size_t n) {
  DWORD got = 0;
  if (!::ReadFile(HandleOf(fd_), data, static_cast<DWORD>(std::min(n, kLargestCall)), &got, nullptr)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return got;
}

bool OutputFile::Truncate(int64_t length) {
  const HANDLE handle = HandleOf(fd_);
  LARGE_INTEGER none, here, end;
  none.QuadPart = 0;
  end.QuadPart = length;
  // SetEndOfFile cuts at the file pointer: moved there and back.
  if (!::SetFilePointerEx(handle, none, &here, FILE_CURRENT)) return false;
  if (!::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN)) return false;
  const bool cut = ::SetEndOfFile(handle) != 0;
  return ::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN) && cut;
}

}  // namespace tamboro
