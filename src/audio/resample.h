#pragma once

#include <string>

#include "audio/clip.h"

namespace tamboro {

// The clip at another sample rate (libsoxr, high quality). A clip already
// at that rate is returned as it is.
bool Resample(const Clip& clip, int rate, Clip* out, std::string* error);

// AverageChannels and then Resample, the same frames, without holding the
// mean in between: a converted sample is made in one pass.
bool ResampleMean(const Clip& clip, int rate, Clip* out, std::string* error);

}  // namespace tamboro
