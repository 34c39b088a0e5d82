#pragma once
// A file's loudness as ffmpeg's ebur128 filter reads it: the second meter,
// never the program's own (libebur128), for the loudness outputs. A missing
// ffmpeg is an error naming the Debian package, so a test built on it fails
// rather than skips.

#include <string>

namespace tamboro::testing {

struct FfmpegLoudness {
  double integrated_lufs = 0;  // -70 when nothing passes the gate
  double range_lu = 0;
  double true_peak_dbtp = 0;   // ffmpeg oversamples to 192 kHz
  double sample_peak_dbfs = 0;
};

// False, with the reason: ffmpeg missing, its own words, or a report
// without the values.
bool MeterWithFfmpeg(const std::string& path, FfmpegLoudness* loudness, std::string* error);

}  // namespace tamboro::testing
