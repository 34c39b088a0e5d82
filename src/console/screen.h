#pragma once
// The console display: banner, drum grid and status area (80 columns).
// On a terminal it positions the cursor with ANSI/VT sequences; elsewhere
// (pipe, file) it writes plain lines: no escape sequences, no beat cells.
// Quiet, it shows only what WriteAlways writes: errors and the closing lines.

#include <cstdint>
#include <string_view>

#include "console/console_writer.h"

namespace tamboro {

class Screen {
 public:
  Screen(ConsoleWriter& out, bool terminal) : out_(out), terminal_(terminal) {}
  // Plain lines, and of those only WriteAlways's.
  static Screen Quiet(ConsoleWriter& out) {
    Screen screen(out, false);
    screen.quiet_ = true;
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
  // The same, shown even when quiet: errors, the closing lines, the summary.
  void WriteAlways(std::string_view text);
  void Flush();

 private:
  // Plain mode: ends the current line unless the last text did.
  void StartLine();

  ConsoleWriter& out_;
  bool terminal_;
  bool quiet_ = false;
  bool at_line_start_ = true;  // plain mode: whether the last text ended a line
};

}  // namespace tamboro
