#pragma once

namespace tamboro {

// True when the file descriptor is an interactive terminal that reads
// escape sequences. On Windows: a console, whose escape sequences (virtual
// terminal processing) this turns on, and whose output it makes UTF-8;
// false for a console too old to read them.
bool IsTerminal(int fd);

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal at fd; 0 x 0 when it cannot be told.
TerminalSize SizeOfTerminal(int fd);

}  // namespace tamboro
