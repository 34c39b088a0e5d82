#pragma once
// The notes a pattern plays, drum by drum, as the audio plays them: each
// hit of a drum that sounds, with the note of the sample it takes (its own
// or, inside a secondaries window, its secondary sample). A steering
// secondaries drum plays nothing; a hit whose sample slot names no sample
// is silent in the audio and has no note either. Times are the recorded
// times, whatever the audio does with them (reverse shifts them).

#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_map.h"
#include "pattern/pattern.h"

namespace tamboro {

struct DrumNote {
  uint32_t ms = 0;
  int note = 0;
};

struct DrumPart {
  int drum = 0;       // 1-10
  std::string name;   // its sample's title, or "Drum N" when it has none
  std::vector<DrumNote> notes;  // by time; a note at a time and key only once
};

// The note of a drum's own sample: the map's, else its name's, else the
// drum's default.
int DrumNoteOf(const PatternHeader& header, const PatternBody& body, const MidiMap& map, int drum);

// Every drum with at least one note, from drum 1 up.
std::vector<DrumPart> PatternNotes(const PatternHeader& header, const PatternBody& body,
                                   const MidiMap& map);

}  // namespace tamboro
