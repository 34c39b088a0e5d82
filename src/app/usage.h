#pragma once

#include <iosfwd>
#include <string>

namespace tamboro {

class Screen;

// Flushes the console, then waits for the next character of the input and
// takes it only when it is the line end; on a console that is a wait for Enter.
void WaitForEnter(Screen& screen, std::istream& input);

// The end of a run whose console window closes with the program, before
// it waits so the last lines can be read: the prompt on a line of its own,
// flushed. Nothing when quiet.
void PromptToClose(Screen& screen);

// Why a run stopped at the usage screen; empty when nothing went wrong (the
// run without arguments).
struct UsageReason {
  std::string text;
  // The plain console's last line already, right above the usage.
  bool on_console = false;
};

// Clears the screen, shows how to call the program (by the name it was
// called by) and the reason under it, then WaitForEnter. A terminal shows
// the reason below the usage, the cursor back behind its last line; plain
// lines add it after the usage unless it stands right above it.
void ShowUsage(Screen& screen, std::istream& input, const std::string& program = "tamboro",
               const UsageReason& reason = {});

}  // namespace tamboro
