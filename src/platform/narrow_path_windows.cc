#include "platform/narrow_path.h"

#include <windows.h>

#include <optional>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The text in the ANSI code page; none when a letter has no place in it
// (no near letter is put in its stead: that would name another file).
std::optional<std::string> InAnsiCodePage(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // A system whose ANSI code page is UTF-8 takes the names as they are.
  const UINT code_page = GetACP();
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lost = FALSE;
  BOOL* lost_flag = code_page == CP_UTF8 ? nullptr : &lost;
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, lost_flag);
  if (bytes <= 0 || lost) return std::nullopt;
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, out.data(), bytes, nullptr, lost_flag);
  if (lost) return std::nullopt;
  return out;
}

}  // namespace

bool NarrowPath(const std::string& path, std::string* narrow, std::string* error) {
  const std::optional<std::wstring> wide = windows::WideFromUtf8(path);
  if (!wide) {
    *error = "its name is not UTF-8 text";
    return false;
  }
  if (std::optional<std::string> ansi = InAnsiCodePage(*wide)) {
    *narrow = std::move(*ansi);
    return true;
  }
  std::wstring short_path(MAX_PATH, L'\0');
  DWORD length = 0;
  while (true) {
    length = GetShortPathNameW(wide->c_str(), short_path.data(), static_cast<DWORD>(short_path.size()));
    if (length < short_path.size()) break;
    short_path.resize(length);  // the size it needs
  }
  if (length > 0) {
    short_path.resize(length);
    if (std::optional<std::string> ansi = InAnsiCodePage(short_path)) {
      *narrow = std::move(*ansi);
      return true;
    }
  }
  *error = "its name has letters the system's code page (" + std::to_string(GetACP()) +
           ") lacks, and the file system gives it no short name";
  return false;
}

}  // namespace tamboro
