#include "platform/path_facts.h"

#include <windows.h>

#include <optional>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The volume and the file's number on it, which every name of one file shares.
struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  if (!wide) return std::nullopt;
  // No access asked: only the file's information is read. Backup semantics
  // let a folder be opened too.
  HANDLE file = CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

PathKind KindOfName(const std::string& path) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  if (!wide) return PathKind::kNothing;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNothing;
  // A link or junction is told by its reparse point, not by what it leads to.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::kOther;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kFolder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::kOther : PathKind::kFile;
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  const std::optional<FileIdentity> second = IdentityOf(b);
  return first && second && first->volume == second->volume && first->high == second->high &&
         first->low == second->low;
}

}  // namespace tamboro
