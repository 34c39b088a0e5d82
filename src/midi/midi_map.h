#pragma once
// The user's choice of note per drum: `midimap.txt` in the program folder,
// one "drum = note" a line (drum 1-10, note 0-127), blank lines and '#'
// comments allowed.
//
//   # 808 kit
//   1 = 35
//   3 = 42   # the closed hat

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "pattern/drums.h"

namespace tamboro {

inline constexpr char kMidiMapFileName[] = "midimap.txt";
inline constexpr int kHighestMidiNote = 127;

struct MidiMap {
  std::array<std::optional<int>, kMaxDrums> notes;  // by drum - 1

  std::optional<int> NoteOf(int drum) const { return notes[drum - 1]; }
};

// Reads `text`; false on the first bad line, with an error naming `source`
// and the line number. A drum given twice is an error too.
bool ParseMidiMap(std::string_view text, const std::string& source, MidiMap* map,
                  std::string* error);

// Reads the file at `path`. An absent file is an empty map; a file that
// cannot be read, or a bad line, is an error naming the file.
bool ReadMidiMap(const std::string& path, MidiMap* map, std::string* error);

}  // namespace tamboro
