/*
 * Supplies RenderAdd's default: the sound is rendered in chunks of at most 4096 frames into one
 * reused buffer, then added into out with each channel's gain.
 */
#include "audio/sound_source.h"

#include <algorithm>
#include <vector>

namespace tamboro {

void SoundSource::RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2],
                            float* out) const {
  // A small working set, whatever n is.
  constexpr int64_t kFrames = 4096;
  const int bc = channels();
  std::vector<float> buf(static_cast<size_t>(std::min(n, kFrames) * bc));
  for (int64_t done = 0; done < n;) {
    const int64_t m = std::min(kFrames, n - done);
    Render(start + done, m, buf.data());
    float* dst = out + done * out_channels;
    for (int64_t i = 0; i < m; ++i) {
      for (int c = 0; c < out_channels; ++c) {
        // std::min(c, bc - 1) plays a mono sound's one channel into both outputs; gain[c == 1]
        // picks gain[0] for channel 0 and gain[1] for channel 1.
        dst[i * out_channels + c] += buf[static_cast<size_t>(i * bc + std::min(c, bc - 1))] * gain[c == 1];
      }
    }
    done += m;
  }
}

}  // namespace tamboro
