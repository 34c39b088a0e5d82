#pragma once

#include <string>

#include "audio/audio_decoding.h"
#include "audio/clip.h"

namespace tamboro {

// The clip at another sample rate (libsoxr, high quality). A clip already
// at that rate is returned as it is.
bool Resample(const Clip& clip, int rate, Clip* out, std::string* error);

// AverageChannels and then Resample, the same frames, without holding the
// mean in between: a converted sample is made in one pass.
bool ResampleMean(const Clip& clip, int rate, Clip* out, std::string* error);

// A sound file converted as it is read, never held whole: decoded with the
// checks of every decoded file (errors name it as `name`), each value times
// `factor`, averaged to one channel when `mean`, at `rate`. The frames are
// those of reading it whole, scaling it and ResampleMean (or Resample).
bool ResampleSound(FrameSource& source, const std::string& name, float factor, int rate, bool mean, Clip* out,
                   std::string* error);

}  // namespace tamboro
