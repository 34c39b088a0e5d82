#pragma once
// A drum's hits as beat placement takes them: in list order, each with the
// sample it plays, its own or, inside a secondary window, its secondary
// sample. The plot and the MIDI export ask this too, so a picture or a note
// never tells another story than the audio.

#include <cstdint>
#include <vector>

#include "pattern/pattern.h"

namespace tamboro {

struct PlayedHit {
  uint32_t ms = 0;         // the recorded time
  bool secondary = false;  // takes the drum's secondary sample
};

// None for a drum that steers (pattern/steering.h): its hits are not heard.
// Whether the sample slot names a sample is the caller's question.
std::vector<PlayedHit> PlayedHits(const PatternHeader& header, const PatternBody& body, int drum);

}  // namespace tamboro
