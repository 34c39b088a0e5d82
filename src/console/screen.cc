#include "console/screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/version.h"

namespace tamboro {
namespace {

constexpr int kColumns = Screen::kColumns;
constexpr int kStatusRow = 18;
constexpr int kLastRow = Screen::kRows;

// The first `columns` characters of UTF-8 text (continuation bytes do not
// count), "…" in place of the last when it is longer.
std::string CutToColumns(std::string_view text, int columns) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++seen == columns) {
      size_t rest = i + 1;
      while (rest < text.size() && (static_cast<unsigned char>(text[rest]) & 0xC0) == 0x80) ++rest;
      if (rest == text.size()) return std::string(text);
      return std::string(text.substr(0, i)) + "\u2026";
    }
  }
  return std::string(text);
}

// Column of a drum's 15-wide cell: drums 10..6 on the upper grid, 5..1 below.
int CellColumn(int drum) { return drum > 5 ? 7 + 15 * (10 - drum) : 7 + 15 * (5 - drum); }

}  // namespace

void Screen::MoveTo(int column, int row) {
  if (!terminal_ || quiet_) return;
  out_.Write("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void Screen::Write(std::string_view text) {
  if (text.empty() || quiet_) return;
  if (!terminal_) {
    // A terminal shows a status message drawn again over itself once; so
    // do plain lines ("Cleaning up" for every file removed).
    const bool status = std::exchange(status_next_, false);
    if (status && text == last_status_) return;
    last_status_ = status ? std::string(text) : std::string();
  }
  out_.Write(text);
  at_line_start_ = text.back() == '\n';
}

void Screen::WriteStatusLine(std::string_view text) {
  // The last column stays free: a character there moves some terminals on
  // to the next line.
  Write((terminal_ ? CutToColumns(text, kColumns - 1) : std::string(text)) + "\n");
}

void Screen::WriteAlways(std::string_view text) {
  if (text.empty()) return;
  if (quiet_ && !at_line_start_ && text.front() != '\n') out_.Write("\n");
  out_.Write(text);
  at_line_start_ = text.back() == '\n';
  status_next_ = false;
  last_status_.clear();
}

void Screen::Error(std::string_view text, std::string_view one_line) {
  if (!quiet_) return WriteAlways(text);
  WriteErrorLine(one_line.empty() ? text : one_line);
}

void Screen::StatusError(std::string_view text) {
  if (!quiet_) return WriteStatusLine(text);
  WriteErrorLine(text);
}

void Screen::WriteErrorLine(std::string_view text) {
  const size_t first = text.find_first_not_of("\r\n");
  if (first == std::string_view::npos || errors_ == nullptr) return;
  text = text.substr(first, text.find_last_not_of("\r\n") + 1 - first);
  // One line each, whatever the display would have made of it.
  std::string line = error_prefix_;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') {
      line += text[i];
    } else if (text[i - 1] != '\n' && text[i - 1] != '\r') {
      line += "; ";
    }
  }
  errors_->Write(line + "\n");
  errors_->Flush();
}

void Screen::Flush() { out_.Flush(); }

void Screen::Close() {
  if (!terminal_ && !at_line_start_) {
    out_.Write("\n");
    at_line_start_ = true;
  }
  out_.Flush();
}

void Screen::StartLine() {
  if (at_line_start_) return;
  out_.Write("\n");
  at_line_start_ = true;
}

void Screen::ClearScreen() {
  if (quiet_) return;
  if (!terminal_) {
    // A new page: what it shows is no repeat of the last.
    status_next_ = false;
    last_status_.clear();
    return StartLine();
  }
  // Erasing the display blanks it as 299 rows of blanks written from the top
  // would, without scrolling the user's terminal history away.
  out_.Write("\x1b[H\x1b[2J");
  MoveTo(1, kStatusRow);
}

void Screen::ClearStatusArea() {
  if (quiet_) return;
  if (!terminal_) {
    StartLine();
    status_next_ = true;
    return;
  }
  for (int row = kStatusRow; row <= kLastRow; ++row) {
    MoveTo(1, row);
    out_.Write("\x1b[2K");
  }
  MoveTo(1, kStatusRow);
}

void Screen::DrawHeader() {
  const std::string banner = std::string(" TAMBORO v") + kVersionText +
                             "  Conversion Tool for Orvaldis Thumpbox";
  if (quiet_) return;
  if (!terminal_) {
    StartLine();
    Write(banner + "\n");
    return;
  }
  MoveTo(1, 1);
  // Rows passed over with line ends keep what they showed before.
  Write(banner + "\n\n\n\n");
  Write("       Drum 10        Drum 09        Drum 08        Drum 07        Drum 06\n");
  Write("\n\n\n\n\n\n\n");
  Write("       Drum 05        Drum 04        Drum 03        Drum 02        Drum 01\n");
  MoveTo(1, kStatusRow);
}

void Screen::RestoreTerminal() {
  if (terminal_) out_.Write("\x1b[0m\x1b[?25h");
  out_.Write("\n");
  out_.Flush();
}

void Screen::ShowBeatCell(int drum, uint32_t time_ms, bool secondaries_track) {
  if (!terminal_) return;
  if (drum < 1 || drum > 10) return MoveTo(1, kStatusRow);
  const int column = CellColumn(drum);
  const int label_row = drum > 5 ? 7 : 15;
  const int time_row = label_row + 1;
  if (secondaries_track) {
    // Written over the cell without blanking it: it is still empty then.
    MoveTo(column, label_row);
    out_.Write("Secondaries");
    MoveTo(column, time_row);
    out_.Write("Track");
  } else {
    MoveTo(column, time_row);
    // The last cell ends at column 80; a 15th blank would wrap to the next row.
    out_.Write(std::string(std::min(15, kColumns + 1 - column), ' '));
    MoveTo(column, time_row);
    out_.Write(std::to_string(time_ms) + "ms");
    MoveTo(column, label_row);
    out_.Write("Added Beat at:");
  }
  MoveTo(1, kStatusRow);
}

}  // namespace tamboro
