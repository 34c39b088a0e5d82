#pragma once

namespace tamboro {

// True when the file descriptor is an interactive terminal.
bool IsTerminal(int fd);

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal at fd; 0 x 0 when it cannot be told.
TerminalSize SizeOfTerminal(int fd);

}  // namespace tamboro
