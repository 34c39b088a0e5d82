/*
 * Answers the POSIX terminal queries with isatty and the TIOCGWINSZ ioctl.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tamboro {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

TerminalSize SizeOfTerminal(int fd) {
  winsize size{};
  // A failed ioctl, as on a file or pipe, gives 0 x 0.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

bool ConsoleClosesAtEnd() { return false; }

}  // namespace tamboro
