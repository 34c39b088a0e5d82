/*
 * Converts between UTF-8 and UTF-16 with the system's count-then-fill calls, and turns error codes
 * into short reasons. WindowsErrorText gives the POSIX wording for the common file errors. For any
 * other code it asks FormatMessage, English first, and then trims the text it gets.
 */
#include "platform/windows_text.h"

#include <windows.h>

namespace tamboro {

std::optional<std::wstring> WideFromUtf8(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // MB_ERR_INVALID_CHARS makes any byte that is not UTF-8 fail the count, so such a text maps to
  // none.
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(wide), L'\0');
  // The fill must write exactly the counted units; any other result is treated as invalid.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide) != wide) {
    return std::nullopt;
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Flags 0: a lone surrogate is replaced instead of failing the conversion.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string WindowsErrorText(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "Permission denied";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "File exists";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_WRITE_PROTECT: return "Read-only file system";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_INVALID_NAME: return "Invalid argument";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Cannot allocate memory";
    default: break;
  }
  // In English where the system has it, as the other reasons are.
  wchar_t* text = nullptr;
  DWORD length = 0;
  // Language 0 lets the system choose by its own order when it has no English text for the code.
  for (const DWORD language : {DWORD{MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)}, DWORD{0}}) {
    length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length > 0) break;
  }
  std::string reason = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  // FormatMessage allocated the buffer, so it goes back through LocalFree once the copy is made.
  if (text != nullptr) LocalFree(text);
  // The system's text ends its sentence and its line; ours go inside one.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' ||
                             reason.back() == ' ')) {
    // Newlines, carriage returns, full stops and spaces go in any mix, so a text ending ".\r\n"
    // loses all three characters.
    reason.pop_back();
  }
  if (reason.empty()) reason = "system error " + std::to_string(code);
  return reason;
}

}  // namespace tamboro
