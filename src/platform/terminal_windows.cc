#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

namespace tamboro {
namespace {

// The console behind the descriptor, or null when it is none (a file, a
// pipe, no console at all).
HANDLE ConsoleOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

}  // namespace

bool IsTerminal(int fd) {
  const HANDLE console = ConsoleOf(fd);
  if (console == nullptr) return false;
  // The program's text is UTF-8; the console shows it so once told.
  ::SetConsoleOutputCP(CP_UTF8);
  // The screen is drawn with escape sequences: a console that cannot read
  // them (before Windows 10) is written plain lines, as a pipe is.
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

TerminalSize SizeOfTerminal(int fd) {
  const HANDLE console = ConsoleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == nullptr || !::GetConsoleScreenBufferInfo(console, &info)) return {};
  // The window onto the buffer, not the buffer with its scrollback.
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

}  // namespace tamboro
