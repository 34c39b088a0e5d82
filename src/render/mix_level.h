#pragma once
// A mix that does not clip: scaled so its peak lands at -1 dBFS
// (--normalize), by a given number of decibels (--gain), or to a loudness
// under a true-peak ceiling (--loudness, --true-peak). One pass over the
// mix as it is summed measures its loudness and peaks; the gain comes from
// that, and so does the loudness of the scaled mix; the scaling is one more
// step of the plan, on the mix in place.

#include <optional>

#include "audio/loudness.h"

namespace tamboro {

struct RenderJob;
struct RenderEnv;

// Where --normalize puts the mix's peak.
inline constexpr double kNormalizedPeakDb = -1.0;
// The true peak --loudness keeps the mix under, unless --true-peak says.
inline constexpr double kDefaultTruePeakDb = -1.0;

// The one gain that brings a mix measured so to `target_lufs`, or, when
// its true peak would pass `ceiling_dbtp`, the gain that holds the peak
// there; `short_lu` says by how much the target is then missed. The
// measure must have an integrated loudness and a true peak.
struct LoudnessGain {
  double gain_db = 0;
  std::optional<double> short_lu;
};
LoudnessGain GainForLoudness(const Loudness& measured, double target_lufs, double ceiling_dbtp);

struct RenderOptions;
// The gain, in dB, the level options give a mix measured so: --loudness
// from its integrated loudness and true peak, --normalize from its sample
// peak, --gain as given; none when they ask for none or the measure gives
// nothing to bring (silence).
std::optional<double> LevelGainDb(const RenderOptions& options, const Loudness& measured);

struct MixLevel {
  // The scale applied, in dB, or none when the options ask for none or it
  // could not be applied (a warning says why).
  std::optional<double> scale_db;
  // The mix as it now is (scaled, when it was), from the one measurement;
  // none when the options asked for no level or it could not be measured.
  std::optional<Loudness> loudness;
};
MixLevel SetMixLevel(const RenderJob& job, RenderEnv& env);

// The mix as it will be delivered, measured: none, with a warning, when it
// cannot be read or measured. For a render whose level step measured
// nothing.
std::optional<Loudness> MeasureMix(const RenderJob& job, RenderEnv& env);

}  // namespace tamboro
