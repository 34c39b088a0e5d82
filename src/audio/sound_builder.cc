#include "audio/sound_builder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "audio/sample_scan.h"
#include "platform/memory_pages.h"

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
    const float* end = frames + m * channels;
    if (pending_.empty() && AllZero(frames, static_cast<size_t>(end - frames))) {
      silent_frames_ += m;  // a block that is silent so far is counted, not copied
    } else {
      if (pending_.empty()) {
        // Sound is coming into the block reserved for it: its pages backed
        // at once, up to a bound, since a file's header may claim more than
        // the file holds. (A block that stays silent is never written.)
        constexpr size_t kTrustedBytes = size_t{8} << 20;
        PrepareForWriting(pending_.data(), std::min(pending_.capacity() * sizeof(float), kTrustedBytes));
      }
      if (silent_frames_ > 0) {
        pending_.insert(pending_.end(), static_cast<size_t>(silent_frames_ * channels), 0.0f);
        silent_frames_ = 0;
      }
      pending_.insert(pending_.end(), frames, end);
    }
    frames = end;
    n -= m;
    if (pending_frames() == kBuilderBlockFrames) {
      Flush();
      ReserveBlock();
    }
  }
}

void SoundBuilder::Flush() {
  if (silent_frames_ > 0) {
    clip_.Append(Clip::Silence(clip_.rate(), clip_.channels(), silent_frames_));
    silent_frames_ = 0;
    return;
  }
  if (pending_.empty()) return;
  const int64_t n = pending_frames();
  if (AllZero(pending_.data(), pending_.size())) {
    // Held as silence (a canvas, the quiet stretches of a long sample), so
    // work over it stays cheap.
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
