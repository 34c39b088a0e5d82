#include "platform/folders.h"

#include <windows.h>

#include <optional>

#include "platform/path_text.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The attributes of what holds the path, or the system's error.
std::optional<DWORD> AttributesOf(const std::wstring& path, DWORD* error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
  *error = GetLastError();
  return std::nullopt;
}

}  // namespace

FolderState LookForFolder(const std::string& path, std::string* reason) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  if (!wide) {
    *reason = "the name is not UTF-8 text";
    return FolderState::kUnknown;
  }
  DWORD error = 0;
  if (const std::optional<DWORD> attributes = AttributesOf(*wide, &error)) {
    return (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderState::kFolder : FolderState::kNotAFolder;
  }
  if (error == ERROR_DIRECTORY) return FolderState::kBelowAFile;
  if (error == ERROR_FILE_NOT_FOUND) return FolderState::kMissing;
  if (error != ERROR_PATH_NOT_FOUND) {
    *reason = windows::ErrorText(error);
    return FolderState::kUnknown;
  }
  // A missing parent, or a file where a parent should be: the nearest part
  // of the path that exists tells which.
  std::string above = path;
  while (true) {
    while (!above.empty() && IsSeparator(above.back())) above.pop_back();
    above.resize(FileNameStart(above));
    while (!above.empty() && IsSeparator(above.back())) above.pop_back();
    // Up to the root or the drive: nothing in the way.
    if (above.empty() || EndsInSeparator(above)) return FolderState::kMissing;
    const std::optional<std::wstring> wide_above = windows::WideFromUtf8(above);
    if (!wide_above) return FolderState::kMissing;
    if (const std::optional<DWORD> attributes = AttributesOf(*wide_above, &error)) {
      return (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderState::kMissing : FolderState::kBelowAFile;
    }
  }
}

}  // namespace tamboro
