#pragma once
// The General MIDI percussion note of a drum, from its sample's name.
//
//   NoteFromSampleName("Kits\\808\\Closed HiHat 2.wav") -> 42
//   NoteFromSampleName("Samples\\zap.wav")              -> none

#include <optional>
#include <string>
#include <string_view>

#include "pattern/sample_title.h"

namespace tamboro {

// The note the words of the sample's title name (kick, snare, open hat,
// floor tom, ...), matched ignoring ASCII case; words are split at anything
// that is not a letter or digit, between letters and digits, and where a
// capital follows a small letter ("OpenHat"). None when no word says.
std::optional<int> NoteFromSampleName(std::string_view sample_name);

// The note of drum `drum` (1-10) when neither the note map nor its sample's
// name gives one: a kit in the usual order (kick, snare, hats, crash, toms,
// clap, ride, cowbell).
int DefaultDrumNote(int drum);

}  // namespace tamboro
