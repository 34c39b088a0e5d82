#include "audio/sound_builder.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tamboro {

void SoundBuilder::Append(const float* frames, int64_t n) {
  const int channels = clip_.channels();
  while (n > 0) {
    const int64_t room = kBuilderBlockFrames - pending_frames();
    const int64_t m = std::min(n, room);
    pending_.insert(pending_.end(), frames, frames + m * channels);
    frames += m * channels;
    n -= m;
    if (pending_frames() == kBuilderBlockFrames) Flush();
  }
}

void SoundBuilder::Flush() {
  if (pending_.empty()) return;
  const int64_t n = pending_frames();
  if (std::all_of(pending_.begin(), pending_.end(), [](float v) { return v == 0; })) {
    // Held as silence (the template, a canvas, the quiet stretches of a
    // long sample), so work over it stays cheap.
    clip_.Append(Clip::Silence(clip_.rate(), clip_.channels(), n));
    pending_.clear();
    return;
  }
  std::vector<float> block;
  block.swap(pending_);
  block.shrink_to_fit();
  clip_.Append(Clip::FromBlock(std::make_shared<SampleBlock>(clip_.channels(), std::move(block)), clip_.rate()));
}

Clip SoundBuilder::Finish() {
  Flush();
  Clip done(clip_.rate(), clip_.channels());
  std::swap(done, clip_);
  return done;
}

}  // namespace tamboro
