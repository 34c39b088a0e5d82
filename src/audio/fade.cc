#include "audio/fade.h"

#include <algorithm>
#include <vector>

#include "audio/sound_builder.h"

namespace tamboro {
namespace {

// The ramp is made this many frames at a time.
constexpr int64_t kChunkFrames = 4096;

}  // namespace

Clip FadedOut(const Clip& clip, int64_t stop, int64_t fade_frames) {
  stop = std::max<int64_t>(stop, 0);
  fade_frames = std::max<int64_t>(fade_frames, 0);
  const int channels = clip.channels();
  const int64_t ramp_start = std::max<int64_t>(stop - fade_frames, 0);
  const int64_t ramp_end = std::min(stop, clip.frames());  // where the clip's sound ends

  Clip out = clip.Slice(0, ramp_start);
  if (ramp_start < ramp_end) {
    // Rendered and scaled a chunk at a time; a silent stretch of the
    // ramp stays silence.
    SoundBuilder ramp(clip.rate(), channels);
    std::vector<float> frames(static_cast<size_t>(kChunkFrames * channels));
    const double length = static_cast<double>(fade_frames);
    for (int64_t at = ramp_start; at < ramp_end; at += kChunkFrames) {
      const int64_t n = std::min(kChunkFrames, ramp_end - at);
      clip.Render(at, n, frames.data());
      for (int64_t i = 0; i < n; ++i) {
        const double gain = static_cast<double>(stop - (at + i)) / length;
        for (int c = 0; c < channels; ++c) {
          float& v = frames[static_cast<size_t>(i * channels + c)];
          v = static_cast<float>(v * gain);
        }
      }
      ramp.Append(frames.data(), n);
    }
    out.Append(ramp.Finish());
  }
  if (stop > out.frames()) out.Append(Clip::Silence(clip.rate(), channels, stop - out.frames()));
  return out;
}

}  // namespace tamboro
