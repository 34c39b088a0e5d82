#pragma once
// A mix that does not clip: scaled so its peak lands at -1 dBFS
// (--normalize), or by a given number of decibels (--gain). The peak is
// found in a first pass over the mix as it is summed; the scaling is one
// more step of the plan, on the mix in place.

#include <optional>

namespace tamboro {

struct RenderJob;
struct RenderEnv;

// Where --normalize puts the mix's peak.
inline constexpr double kNormalizedPeakDb = -1.0;

// The scale applied, in dB, or none when the options ask for none or it
// could not be applied (a warning says why).
std::optional<double> SetMixLevel(const RenderJob& job, RenderEnv& env);

}  // namespace tamboro
