#include "support/test_folder.h"

#include <windows.h>

#include <string>

namespace tamboro::testing {
namespace {

// The C library's folder listing, which std::filesystem uses here, stops at
// paths of 260 characters; tests make deeper ones. The system's own calls
// take a path of any length in its long form (\\?\C:\...).
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring below = path + L"\\" + name;
      const DWORD attributes = found.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        RemoveTree(below);
      } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::RemoveDirectoryW(below.c_str());  // a link to a folder: the link alone
      } else {
        ::SetFileAttributesW(below.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only file too
        ::DeleteFileW(below.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

void TestFolder::RemoveAll(const std::filesystem::path& root) {
  if (!root.empty()) RemoveTree(L"\\\\?\\" + root.wstring());
}

}  // namespace tamboro::testing
