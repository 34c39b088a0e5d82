/*
 * Finds a clip's largest absolute sample by rendering it in fixed-size chunks into one reused
 * buffer, checking for interruption before each chunk.
 */
#include "audio/peak.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/mix.h"
#include "platform/interrupt.h"

namespace tamboro {

float PeakOf(const Clip& clip) {
  float peak = 0;
  std::vector<float> block(static_cast<size_t>(kRenderFrames * clip.channels()));
  for (int64_t at = 0; at < clip.frames(); at += kRenderFrames) {
    ThrowIfInterrupted();
    // The last chunk may be short: 10000 frames are read as 4096, 4096 and then 1808.
    const int64_t n = std::min(kRenderFrames, clip.frames() - at);
    clip.Render(at, n, block.data());
    for (int64_t i = 0; i < n * clip.channels(); ++i) peak = std::max(peak, std::fabs(block[i]));
  }
  return peak;
}

}  // namespace tamboro
