#pragma once
// A pattern as a Standard MIDI File (format 1): a tempo track, then one
// track per drum with notes, named after its sample, its notes on the
// percussion channel (10) at one velocity, each a sixteenth long at the
// tempo or up to the drum's next hit, whichever is shorter. Every note lies
// within 0.5 ms of its recorded time (see midi_timing.h).
//
//   MidiMap map;
//   if (!ReadMidiMap(program_dir + kMidiMapFileName, &map, &error)) ...
//   MidiSummary summary;
//   if (!WriteMidiFile(header, body, {std::nullopt, map}, "song.mid", &summary, &error)) ...

#include <optional>
#include <string>

#include "midi/midi_map.h"
#include "pattern/pattern.h"

#include "platform/output_file.h"

namespace tamboro {

// The tempo of a file when none is given and the hits are too few to hear one.
inline constexpr double kDefaultMidiBpm = 120.0;
inline constexpr int kPercussionChannel = 9;  // channel 10, counted from 0
inline constexpr int kNoteVelocity = 100;

struct MidiOptions {
  std::optional<double> bpm;  // given; else estimated from the hits
  MidiMap map;
};

enum class TempoSource { kGiven, kEstimated, kDefault };

struct MidiSummary {
  double bpm = 0;
  TempoSource source = TempoSource::kDefault;
  int ticks_per_quarter = 0;
  int drum_tracks = 0;
  int notes = 0;
};

// The file's bytes; false, saying why, when the tempo cannot be written
// (see TimingForTempo) or the pattern is too long for it.
bool MidiFileBytes(const PatternHeader& header, const PatternBody& body, const MidiOptions& options,
                   std::string* bytes, MidiSummary* summary, std::string* error);

// Writes the file whole or not at all (OutputFile), over an existing file of
// that name or keeping it as on_taken says. `summary` may be null.
bool WriteMidiFile(const PatternHeader& header, const PatternBody& body, const MidiOptions& options,
                   const std::string& path, MidiSummary* summary, std::string* error,
                   const OnNameTaken& on_taken = {});

}  // namespace tamboro
