#include "platform/paths.h"

#include <windows.h>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// Names tried for the probe file before the folder is taken to refuse it.
constexpr int kMostProbeNames = 16;

}  // namespace

PathKind KindOfPath(const std::string& path) {
  const windows::FileHandle file = windows::OpenToExamine(path.empty() ? "." : path);
  if (!file.valid()) return PathKind::kNothing;
  std::optional<NotRegular> other;
  uint64_t size = 0;
  if (!windows::Examine(file.get(), &other, &size)) return PathKind::kNothing;
  if (!other) return PathKind::kFile;
  return *other == NotRegular::kFolder ? PathKind::kFolder : PathKind::kOther;
}

uint64_t RegularFileSize(const std::string& path) {
  const windows::FileHandle file = windows::OpenToExamine(path);
  if (!file.valid()) return 0;
  std::optional<NotRegular> other;
  uint64_t size = 0;
  if (!windows::Examine(file.get(), &other, &size) || other) return 0;
  return size;
}

std::string WhyNoRegularFile(const std::string& path) {
  const windows::FileHandle file = windows::OpenToExamine(path);
  if (!file.valid()) {
    const DWORD why = ::GetLastError();
    return windows::IsMissing(why) ? "no such file" : windows::ErrorText(why);
  }
  std::optional<NotRegular> other;
  uint64_t size = 0;
  if (!windows::Examine(file.get(), &other, &size)) return windows::LastErrorText();
  return other ? NotRegularFileText(*other) : "";
}

bool CanWriteInFolder(const std::string& folder, std::string* error) {
  // The folder's access list, not a mode, says who may add a name, and only
  // the system can read it right: a file is made, and goes when closed.
  for (int tried = 0; tried < kMostProbeNames; ++tried) {
    const std::string probe = windows::InFolder(folder, windows::FreshName(".tamboro-probe-", ".tmp"));
    const windows::FileHandle file(::CreateFileW(windows::Utf16(probe).c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                                 nullptr));
    if (file.valid()) return true;
    const DWORD why = ::GetLastError();
    if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) {
      *error = windows::ErrorText(why);
      return false;
    }
  }
  *error = windows::ErrorText(ERROR_FILE_EXISTS);
  return false;
}

bool NameIsTaken(const std::string& path) {
  // The name's own attributes, a link's too: a dangling link holds its name.
  return ::GetFileAttributesW(windows::Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path, std::string* error) {
  if (::DeleteFileW(windows::Utf16(path).c_str())) return true;
  const DWORD why = ::GetLastError();
  if (windows::IsMissing(why)) return true;
  *error = windows::ErrorText(why);
  return false;
}

bool NamesInFolder(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  names->clear();
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = windows::Utf16(windows::InFolder(folder.empty() ? "." : folder, "*"));
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD why = ::GetLastError();
    if (windows::IsMissing(why)) {
      // No folder, or (a drive's root) no names; or a file in the folder's
      // place, which the search takes for a missing folder.
      const DWORD attributes = ::GetFileAttributesW(windows::Utf16(folder.empty() ? "." : folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
      why = ERROR_DIRECTORY;
    }
    *error = windows::ErrorText(why);
    return false;
  }
  for (bool more = true; more; more = ::FindNextFileW(search, &entry)) {
    const std::wstring_view wide = entry.cFileName;
    // A name with a lone surrogate has no UTF-8 form: no path of ours could
    // reach it, so it is left out.
    if (wide != L"." && wide != L"..") {
      if (std::optional<std::string> name = windows::Utf8(wide)) names->push_back(std::move(*name));
    }
  }
  const DWORD why = ::GetLastError();
  ::FindClose(search);
  if (why != ERROR_NO_MORE_FILES) {
    *error = windows::ErrorText(why);
    return false;
  }
  return true;
}

}  // namespace tamboro
