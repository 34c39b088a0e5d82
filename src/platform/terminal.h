#pragma once

namespace tamboro {

// True when the file descriptor is an interactive terminal, where the
// screen is drawn with escape sequences. On Windows: a console, whose output
// this makes UTF-8; the console output (console_output.h) does the screen's
// sequences with the console's own calls, so any console draws it.
bool IsTerminal(int fd);

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal at fd; 0 x 0 when it cannot be told.
TerminalSize SizeOfTerminal(int fd);

// True when standard input and output are a console window the program has
// to itself, which closes when the program ends (on Windows: a pattern
// dropped on the program in Explorer), so its last lines stay only while it
// waits. Never on POSIX, where the terminal belongs to whoever started the
// program, and never for a console a command prompt shares.
bool ConsoleClosesAtEnd();

}  // namespace tamboro
