#pragma once
// A long sound made a block at a time (decoded, averaged, resampled) kept
// as pieces: held blocks of at most kBuilderBlockFrames frames, and silence
// wherever a whole block is silent. Memory follows what the sound holds,
// not how long it is: an hour of near-silence costs a few blocks.
//
//   SoundBuilder built(44100, 1);
//   built.Append(frames, n);  // as often as needed
//   Clip clip = built.Finish();

#include <cstdint>
#include <vector>

#include "audio/clip.h"

namespace tamboro {

// About six seconds at 44100 Hz: a drum sample stays one block.
inline constexpr int64_t kBuilderBlockFrames = int64_t{1} << 18;

class SoundBuilder {
 public:
  SoundBuilder(int rate, int channels) : clip_(rate, channels) {}

  int64_t frames() const { return clip_.frames() + pending_frames(); }
  // Room for the next `frames` frames, a block at a time: a caller that
  // knows the length spares the block its regrowth and its final copy.
  void Expect(int64_t frames);
  // n interleaved frames of the clip's channels.
  void Append(const float* frames, int64_t n);
  // The sound so far; the builder is left empty.
  Clip Finish();

 private:
  int64_t pending_frames() const {
    return silent_frames_ + static_cast<int64_t>(pending_.size()) / clip_.channels();
  }
  void Flush();
  void ReserveBlock();

  Clip clip_;
  // The block being filled: silent_frames_ of silence, not yet held, or
  // the frames in pending_ (never both).
  int64_t silent_frames_ = 0;
  std::vector<float> pending_;
  int64_t expected_ = 0;        // frames() the caller expects in all
};

}  // namespace tamboro
