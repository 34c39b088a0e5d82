#pragma once
// Text for a console window. Windows' C runtime hands the bytes written to a
// console to the system's code page conversion (Wine's drops the escape
// byte and reads UTF-8 as another code page), and a console need not read
// escape sequences (Wine's stores them as text; Windows before 10 too). So
// on Windows a console is written through the console's own calls: text in
// UTF-16, and the screen's control sequences done as the calls that move
// the cursor and erase. A POSIX terminal takes the program's bytes as they
// are: there is no console output on that build.

#include <cstdio>
#include <memory>
#include <string_view>

namespace tamboro {

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Shows UTF-8 text at once, with its control sequences done: the cursor
  // placed ("\x1b[row;columnH", rows and columns of the window from 1),
  // the window or the cursor's line erased ("\x1b[2J", "\x1b[K" with 0, 1,
  // 2), the colours reset ("\x1b[0m") and the cursor shown or hidden
  // ("\x1b[?25h", "l"); others are left out. What the C stream holds is
  // written first (the MP3 encoder prints through it), so text written
  // either way keeps its order. A character or sequence cut at the end of
  // `text` waits for its rest in the next call. False when the console
  // refused it (some of it may be done).
  virtual bool Write(std::string_view text) = 0;
};

// The console behind `stream` (stdout or stderr); null when the stream goes
// elsewhere (a file, a pipe) or the build has no console, and the caller
// writes bytes.
std::unique_ptr<ConsoleOutput> OpenConsoleOutput(std::FILE* stream);

}  // namespace tamboro
