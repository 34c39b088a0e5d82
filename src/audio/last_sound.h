#pragma once
// Where a sound ends: the frame after its last sample at or above a floor,
// in any channel. Trailing silent pieces are skipped unread; the rest is
// read a block at a time from the end, so a long quiet tail costs only
// the blocks it holds.
//
//   EndOfSound(clip, 1e-4f) == clip.frames()   // the last frame is loud

#include <cstdint>

#include "audio/clip.h"

namespace tamboro {

// 0 for a sound with no sample at or above `floor`. Throws Interrupted
// when a signal was caught, as long work does.
int64_t EndOfSound(const Clip& clip, float floor);

}  // namespace tamboro
