#pragma once
// The loudness of a sound as listeners and streaming services judge it
// (ITU-R BS.1770, EBU R 128): integrated loudness and loudness range
// through libebur128, the true peak through a finer oversampler
// (true_peak.h), read block by block so a long mix that is only summed as
// it is read is never held whole.
//
//   Loudness level;
//   if (!MeasureLoudness(mix, &level, &error)) ...

#include <optional>
#include <string>

#include "audio/clip.h"

namespace tamboro {

struct Loudness {
  // LUFS; none when no block passes the gate: silence, a sound quieter than
  // -70 LUFS throughout, or one shorter than a 400 ms block.
  std::optional<double> integrated_lufs;
  double range_lu = 0;                     // LU; 0 with too little to tell
  std::optional<double> true_peak_dbtp;    // dBTP, between the samples too; none for silence
  std::optional<double> sample_peak_dbfs;  // dBFS, the largest sample; none for silence
};

// Every channel counts as one loudspeaker: a mono sound as one channel, as
// BS.1770 and ffmpeg's meter take it. False, with the reason, when the
// meter cannot be made or fed (no memory, a rate it refuses). Throws
// Interrupted when a signal was caught, as long work does.
bool MeasureLoudness(const Clip& clip, Loudness* loudness, std::string* error);

// The loudness of the same sound scaled by `gain_db`: the loudness and both
// peaks move by the gain, the range stays. Exact for a constant gain on
// float samples, but for 400 ms blocks that the gain carries across the
// -70 LUFS absolute gate, which a measure of the scaled sound would count
// or leave out: a sound that is that quiet in places reads a hair apart.
Loudness Shifted(const Loudness& measured, double gain_db);

}  // namespace tamboro
