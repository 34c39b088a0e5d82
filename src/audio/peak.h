#pragma once
// The loudest sample of a sound, found block by block, so a long mix that is
// only summed as it is read is never held whole.

#include "audio/clip.h"

namespace tamboro {

// The largest magnitude of any sample, 0 for silence. Throws Interrupted
// when a signal was caught, as long work does.
float PeakOf(const Clip& clip);

}  // namespace tamboro
