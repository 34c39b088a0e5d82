/*
 * Finds the end of a clip's sound by skipping trailing silent pieces, then scanning rendered
 * blocks backwards until a sample reaches the floor.
 */
#include "audio/last_sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/mix.h"
#include "platform/interrupt.h"

namespace tamboro {

int64_t EndOfSound(const Clip& clip, float floor) {
  // Past the last piece that may sound there is nothing to read.
  int64_t end = 0;
  int64_t at = 0;
  for (const Piece& piece : clip.Pieces()) {
    at += piece.length;
    if (!piece.silent()) end = at;
  }
  const int channels = clip.channels();
  std::vector<float> block(static_cast<size_t>(kRenderFrames * channels));
  while (end > 0) {
    ThrowIfInterrupted();
    const int64_t start = std::max<int64_t>(0, end - kRenderFrames);
    const int64_t n = end - start;
    clip.Render(start, n, block.data());
    for (int64_t i = n * channels - 1; i >= 0; --i) {
      // Sample i lies in frame i / channels: with 2 channels, i = 3 is frame 1, so the end is
      // start + 2.
      if (std::fabs(block[i]) >= floor) return start + i / channels + 1;
    }
    end = start;
  }
  return 0;
}

}  // namespace tamboro
