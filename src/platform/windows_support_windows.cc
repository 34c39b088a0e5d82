/*
 * Implements the Windows helpers: UTF-8 and UTF-16 conversion through the system's code-page
 * calls, error codes as trimmed UTF-8 reasons, folder and fresh-name building, and asking an open
 * handle what it is. OpenToExamine yields a handle with attribute access only. Examine then sorts
 * that handle by file type and, for disk objects, by attributes and size.
 */
#include "platform/windows_support.h"

#include <windows.h>

#include <random>

namespace tamboro::windows {

std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // The first call passes no buffer and only counts the UTF-16 units; the second fills a string of
  // exactly that length.
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

std::optional<std::string> Utf8(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const int length = static_cast<int>(utf16.size());
  // WC_ERR_INVALID_CHARS makes a lone surrogate fail the count, so the text maps to none rather
  // than a replacement character.
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string text(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), length, text.data(), needed, nullptr, nullptr);
  return text;
}

std::string ErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system's text ends in a full stop and a line end; trimming lets it sit inside one of the
  // program's messages.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  // When there is no system text, or the text will not convert, the reason falls back to the
  // numeric code.
  if (text.empty()) return "system error " + std::to_string(code);
  return Utf8(text).value_or("system error " + std::to_string(code));
}

std::string LastErrorText() { return ErrorText(::GetLastError()); }

bool IsMissing(unsigned long code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

std::string FolderOf(const std::string& path) {
  // Either separator counts, and the separator is kept: "C:\music\song.wav" gives "C:\music\".
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  // "C:song.wav": the drive's working folder.
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

std::string InFolder(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/' ||
      (folder.size() == 2 && folder[1] == ':')) {
    return folder + std::string(name);
  }
  return folder + '\\' + std::string(name);
}

std::string FreshName(std::string_view prefix, std::string_view suffix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kDrawn = 6;
  std::random_device source;  // the system's generator: threads and processes draw apart
  // sizeof counts the terminating NUL, so 37 − 2 = 35 is the last index, covering the 36 letters
  // and digits.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name(prefix);
  for (int i = 0; i < kDrawn; ++i) name += kLetters[pick(source)];
  name += suffix;
  return name;
}

}  // namespace tamboro::windows

namespace tamboro::windows {

FileHandle OpenToExamine(const std::string& path) {
  // FILE_READ_ATTRIBUTES with every sharing mode opens files that others hold;
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder.
  return FileHandle(::CreateFileW(Utf16(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool Examine(HANDLE file, std::optional<NotRegular>* other, uint64_t* size) {
  other->reset();
  *size = 0;
  ::SetLastError(NO_ERROR);  // an unknown type and a failure look alike but for this
  // Character devices and pipes are answered here with no size; only disk objects go on to the
  // attribute query.
  switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: *other = NotRegular::kDevice; return true;
    case FILE_TYPE_PIPE: *other = NotRegular::kPipe; return true;
    default:
      if (::GetLastError() != NO_ERROR) return false;
      *other = NotRegular::kOther;
      return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *other = NotRegular::kFolder;
    return true;
  }
  *size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return true;
}

}  // namespace tamboro::windows
