#pragma once
// Sound files decoded by the sox program (libFLAC, libvorbisfile), never by
// the code under test: the independent reader for FLAC and Ogg Vorbis
// outputs. A missing program is an error that names the Debian package to
// install, so a test built on it fails rather than skips.

#include <string>
#include <vector>

#include "support/sound_files.h"

namespace tamboro::testing {

// The file as 16-bit samples (no dither). False with a reason: sox not
// installed, or sox's own words about the file.
bool DecodeWithSox(const std::string& path, Pcm16* sound, std::string* error);

// A file of any depth as sox reads it, at full scale 1.0, with the depth
// sox finds in it (soxi's "Precision": 16, 24, 32 for floats).
struct FloatSound {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved

  int64_t frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};
bool DecodeFloatsWithSox(const std::string& path, FloatSound* sound, std::string* error);

}  // namespace tamboro::testing
