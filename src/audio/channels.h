#pragma once

#include <cstdint>
#include <string>

#include "audio/clip.h"

namespace tamboro {

// One channel, the mean of the clip's channels. A mono clip is returned as
// it is; one whose pieces all spread mono blocks stays a piece table. Any
// other is averaged a block at a time (sound_builder.h).
bool AverageChannels(const Clip& clip, Clip* out, std::string* error);

// Whether AverageChannels keeps the clip a piece table (no rendering).
bool AveragesAsPieces(const Clip& clip);

// n interleaved frames of `channels` values to their means, the values
// AverageChannels gives; `mono` may be `frames` itself.
void AverageFrames(const float* frames, int64_t n, int channels, float* mono);

}  // namespace tamboro
