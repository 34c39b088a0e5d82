#pragma once
// The General MIDI percussion note of a drum, from its sample's name or an
// instrument's: one table of roles, for the MIDI export and for matching a
// pattern's drums to a kit's instruments.
//
//   NoteFromSampleName("Kits\\808\\Closed HiHat 2.wav") -> 42
//   NoteFromSampleName("Samples\\zap.wav")              -> none
//   NoteFromName("Sabian Hat Semi-Open")                 -> {46, 2 words besides}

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

// The note a whole name says (an instrument's: "Crash/Ride (18\")" is not
// cut at its slash), and how closely: the words besides those the rule
// matched, plus one for a rule that only comes near ("semi-open" hat).
struct NamedNote {
  int note = 0;
  int other_words = 0;
};
std::optional<NamedNote> NoteFromName(std::string_view name);

// The note of drum `drum` (1-10) when neither the note map nor its sample's
// name gives one: a kit in the usual order (kick, snare, hats, crash, toms,
// clap, ride, cowbell).
int DefaultDrumNote(int drum);

}  // namespace tamboro
