/*
 * Turns the text of a note map into a MidiMap, line by line, and reads that text from a file of
 * bounded size. ReadMidiMap fetches the bytes and hands them to ParseMidiMap. ParseMidiMap fills a
 * local map and copies it out only after every line has passed, so a failed parse leaves the
 * caller's map as it was. Errors name the source and the line, and any text taken from the file is
 * shown through Quoted.
 */
#include "midi/midi_map.h"

#include <charconv>

#include "platform/regular_file.h"
#include "platform/visible_text.h"

namespace tamboro {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Ten short lines and their comments fit many times over.
constexpr size_t kMaxMidiMapBytes = 64 * 1024;
constexpr size_t kShownBytes = 40;

// Strips spaces, tabs and the '\r' of a Windows line end from both sides; an all-blank string
// gives an empty view.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A whole number from `low` to `high`, digits only.
bool ParseNumber(std::string_view text, int low, int high, int* value) {
  if (text.empty()) return false;
  // from_chars takes a leading '-', so "-1" parses and is then refused by the range; requiring end
  // to reach the text's end refuses "4 2" and "42x".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && *value >= low && *value <= high;
}

// What the file held, as it may be shown on a terminal.
std::string Quoted(std::string_view s) { return "\"" + VisibleText(s, kShownBytes) + "\""; }

}  // namespace

bool ParseMidiMap(std::string_view text, const std::string& source, MidiMap* map,
                  std::string* error) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  MidiMap parsed;
  // The line that first set each drum, by drum - 1; 0 means not yet set, as line numbers start at
  // 1.
  std::array<int, kMaxDrums> line_of{};
  int line_number = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++line_number;
    const std::string where = source + ", line " + std::to_string(line_number) + ": ";
    // A '#' anywhere starts a comment: "   3=42   # closed hat" is cut to "   3=42   " and trimmed
    // to "3=42", giving drum 3 and note 42.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // Only the first '=' splits the line, so "3 = 4 = 5" leaves "4 = 5" as the note text, which
    // fails.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      *error = where + "expected \"drum = note\", found " + Quoted(line);
      return false;
    }
    const std::string_view drum_text = Trim(line.substr(0, equals));
    const std::string_view note_text = Trim(line.substr(equals + 1));
    int drum = 0;
    int note = 0;
    if (!ParseNumber(drum_text, 1, kMaxDrums, &drum)) {
      *error = where + "the drum must be a number from 1 to " + std::to_string(kMaxDrums) +
               ", found " + Quoted(drum_text);
      return false;
    }
    if (!ParseNumber(note_text, 0, kHighestMidiNote, &note)) {
      *error = where + "the note must be a number from 0 to " + std::to_string(kHighestMidiNote) +
               ", found " + Quoted(note_text);
      return false;
    }
    if (line_of[drum - 1] != 0) {
      *error = where + "drum " + std::to_string(drum) + " was given a note on line " +
               std::to_string(line_of[drum - 1]) + " already";
      return false;
    }
    line_of[drum - 1] = line_number;
    parsed.notes[drum - 1] = note;
  }
  *map = parsed;
  return true;
}

bool ReadMidiMap(const std::string& path, MidiMap* map, std::string* error) {
  RegularFile file = ReadRegularFile(path, kMaxMidiMapBytes);
  switch (file.status) {
    case RegularFile::Status::kOk:
      return ParseMidiMap(file.bytes, path, map, error);
    // An absent file is no error: the whole map is replaced by an empty one, dropping any notes it
    // held.
    case RegularFile::Status::kMissing:
      *map = MidiMap{};
      return true;
    // Any other status, such as a folder, a pipe, a device or a file over kMaxMidiMapBytes, is
    // reported with the reader's reason.
    default:
      *error = "Cannot read " + path + ": " + file.reason;
      return false;
  }
}

}  // namespace tamboro
