#include "audio/sound_builder.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tamboro {

void SoundBuilder::Expect(int64_t frames) {
  expected_ = this->frames() + std::max<int64_t>(frames, 0);
  ReserveBlock();
}

void SoundBuilder::ReserveBlock() {
  const int64_t block = std::min(kBuilderBlockFrames, expected_ - clip_.frames());
  if (block > pending_frames()) pending_.reserve(static_cast<size_t>(block * clip_.channels()));
}

void SoundBuilder::Append(const float* frames, int64_t n) {
  const int channels = clip_.channels();
  while (n > 0) {
    const int64_t room = kBuilderBlockFrames - pending_frames();
    const int64_t m = std::min(n, room);
    pending_.insert(pending_.end(), frames, frames + m * channels);
    frames += m * channels;
    n -= m;
    if (pending_frames() == kBuilderBlockFrames) {
      Flush();
      ReserveBlock();
    }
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
