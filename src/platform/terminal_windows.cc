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
  if (ConsoleOf(fd) == nullptr) return false;
  // The program's text is UTF-8: what reaches the console as bytes through
  // the C runtime (the MP3 encoder's lines) is read so.
  ::SetConsoleOutputCP(CP_UTF8);
  return true;
}

TerminalSize SizeOfTerminal(int fd) {
  const HANDLE console = ConsoleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == nullptr || !::GetConsoleScreenBufferInfo(console, &info)) return {};
  // The window onto the buffer, not the buffer with its scrollback.
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool ConsoleClosesAtEnd() {
  if (ConsoleOf(0) == nullptr || ConsoleOf(1) == nullptr) return false;
  // A shell started in the console is attached to it too; the program
  // alone means the console was made for it.
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace tamboro
