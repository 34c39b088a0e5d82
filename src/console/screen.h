#pragma once
// The console display: banner, drum grid and status area (80 columns).
// On a terminal it positions the cursor with ANSI/VT sequences; elsewhere
// (pipe, file) it writes plain lines: no escape sequences, no beat cells,
// and a status message the same as the one before it is not written again.
// Quiet, it shows only what WriteAlways writes (the closing lines), and each
// error as one line on an error writer of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_writer.h"

namespace tamboro {

class Screen {
 public:
  Screen(ConsoleWriter& out, bool terminal) : out_(out), terminal_(terminal) {}
  // Plain lines, and of those only WriteAlways's; every error goes to
  // `errors` as one line that starts with `prefix` ("tamboro: ").
  static Screen Quiet(ConsoleWriter& out, ConsoleWriter& errors, std::string prefix) {
    Screen screen(out, false);
    screen.quiet_ = true;
    screen.errors_ = &errors;
    screen.error_prefix_ = std::move(prefix);
    return screen;
  }

  bool terminal() const { return terminal_; }
  bool quiet() const { return quiet_; }

  // Each of these four leaves the cursor at column 1, row 18.
  void ClearScreen();
  void ClearStatusArea();
  void DrawHeader();
  // Leaves the terminal as a shell expects it after an interrupted run:
  // default colours, the cursor shown, and a line end so the prompt starts
  // on its own line.
  void RestoreTerminal();
  // A drum's last beat; a secondaries track's cell says only that it is one.
  void ShowBeatCell(int drum, uint32_t time_ms, bool secondaries_track);

  // The display's size, needed whole on a terminal.
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;

  // Places the cursor (column, row from 1); ignored in plain mode.
  void MoveTo(int column, int row);
  // Console text at the cursor, line ends as given.
  void Write(std::string_view text);
  // One line of the status area: on a terminal, cut with "…" to the width,
  // so it never wraps into the grid; elsewhere whole.
  void WriteStatusLine(std::string_view text);
  // The same, shown even when quiet: the closing lines, the summary.
  void WriteAlways(std::string_view text);

  // What stopped the run or went wrong in it. Error shows `text` as
  // WriteAlways does (line ends as given), StatusError as WriteStatusLine
  // does; quiet, either is one line on the error writer: the prefix, then
  // `text` without the line ends around it (`one_line` instead, when given,
  // for a text of several lines).
  void Error(std::string_view text, std::string_view one_line = {});
  void StatusError(std::string_view text);

  void Flush();
  // At the end of the program: plain output ends its last line, so nothing
  // that follows (the shell's prompt) joins it. The full screen stays as it is.
  void Close();

 private:
  // Plain mode: ends the current line unless the last text did.
  void StartLine();
  void WriteErrorLine(std::string_view text);

  ConsoleWriter& out_;
  bool terminal_;
  bool quiet_ = false;
  ConsoleWriter* errors_ = nullptr;  // quiet: where errors go
  std::string error_prefix_;
  bool at_line_start_ = true;  // plain mode: whether the last text ended a line
  // Plain mode: a status message is the first text after ClearStatusArea;
  // the last one shown, until other text breaks the run of them.
  bool status_next_ = false;
  std::string last_status_;
};

}  // namespace tamboro
