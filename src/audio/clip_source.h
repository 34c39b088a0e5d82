#pragma once
// A sound already held, read as a decoder's frames are: what a working file
// kept in memory gives a caller that reads sounds a block at a time.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "audio/audio_decoding.h"
#include "audio/clip.h"

namespace tamboro {

class ClipSource : public FrameSource {
 public:
  explicit ClipSource(Clip clip) : clip_(std::move(clip)) {}

  int channels() const override { return clip_.channels(); }
  int rate() const override { return clip_.rate(); }
  int64_t frames_hint() const override { return clip_.frames(); }
  bool numbers_only() const override { return true; }  // checked when it was decoded
  const Clip* held() const override { return &clip_; }
  bool Read(float* out, int64_t n, int64_t* got, std::string* /*why*/) override {
    *got = std::clamp<int64_t>(clip_.frames() - next_, 0, n);
    clip_.Render(next_, *got, out);
    next_ += *got;
    return true;
  }

 private:
  Clip clip_;
  int64_t next_ = 0;
};

}  // namespace tamboro
