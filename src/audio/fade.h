#pragma once
// A linear fade-out: how a choked sound stops.

#include <cstdint>

#include "audio/clip.h"

namespace tamboro {

// The clip cut at frame `stop`, its last `fade_frames` before the stop
// ramped down in a straight line: frame i at (stop - i) / fade_frames, so
// the ramp's first frame keeps its level and its last is at 1 / fade_frames.
// A stop past the clip's end keeps the whole clip and pads it with silence
// up to the stop; the ramp still ends there. A ramp longer than the stop
// starts before the clip, already below full level. Only the ramp's frames
// are made anew; the rest stays the clip's own pieces.
Clip FadedOut(const Clip& clip, int64_t stop, int64_t fade_frames);

}  // namespace tamboro
