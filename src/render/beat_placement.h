#pragma once
// The second stage of a render: one mono track per drum, built from a copy
// of the canvas by placing every hit with the drum's sample (normal mode:
// the sample starts at the hit; reverse mode: it ends there, backwards, at
// half volume, five seconds later than recorded).

#include <cstdint>

namespace tamboro {

// In reverse mode every hit lies this much later than recorded.
inline constexpr uint32_t kReverseShiftMs = 5000;
inline constexpr double kReverseShiftSeconds = kReverseShiftMs / 1000.0;

struct RenderJob;
struct RenderEnv;
struct PreparedSamples;

struct PlacedHits {
  int meant = 0;   // hits that should sound (not those of a secondaries track)
  int placed = 0;  // of those, the ones that were placed
};

// Hits whose sample is not ready are left out, leaving the track as it was;
// a drum that has hits for a slot that names no sample gets one warning.
PlacedHits PlaceBeats(const RenderJob& job, RenderEnv& env, const PreparedSamples& samples);

}  // namespace tamboro
