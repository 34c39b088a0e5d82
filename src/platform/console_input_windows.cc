#include "platform/console_input.h"

#include <io.h>
#include <windows.h>

#include <cwchar>

namespace tamboro {
namespace {

// A line is read in pieces of this many UTF-16 units, until its end.
constexpr DWORD kReadUnits = 256;

}  // namespace

bool WaitForEnterAtConsole() {
  const auto input = reinterpret_cast<HANDLE>(::_get_osfhandle(0));
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &mode)) return false;
  // An Enter pressed while the run went on answers no prompt shown after it.
  if (!::FlushConsoleInputBuffer(input)) return false;
  wchar_t typed[kReadUnits];
  for (;;) {
    DWORD count = 0;
    if (!::ReadConsoleW(input, typed, kReadUnits, &count, nullptr) || count == 0) return false;
    // A console that reads whole lines gives them with "\r\n"; one that
    // reads key by key gives Enter as '\r'.
    if (std::wmemchr(typed, L'\r', count) != nullptr || std::wmemchr(typed, L'\n', count) != nullptr) return true;
  }
}

}  // namespace tamboro
