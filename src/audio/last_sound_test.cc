#include "audio/last_sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/mix.h"

namespace tamboro {
namespace {

Clip Held(int channels, const std::vector<float>& samples) {
  auto block = std::make_shared<SampleBlock>(channels, std::vector<float>(samples));
  return Clip::FromBlock(block, 44100);
}

// The frame after the last loud sample of either channel, wherever it
// lies: in the last block read, across blocks, behind trailing silence.
TEST(LastSoundTest, EndsAfterTheLastSampleAtTheFloor) {
  constexpr float kFloor = 0.01f;
  std::vector<float> long_sound(static_cast<size_t>(kRenderFrames * 3), 0.0f);
  long_sound[100] = 0.5f;
  long_sound[kRenderFrames + 7] = -kFloor;  // at the floor counts
  long_sound[kRenderFrames * 2 + 9] = 0.009f;  // below it does not
  const struct {
    const char* name;
    Clip clip;
    int64_t end;
  } cases[] = {
      {"silent", Clip::Silence(44100, 2, 5000), 0},
      {"empty", Clip(44100, 1), 0},
      {"loud last frame", Held(1, {0, 0, 0.2f}), 3},
      {"right channel only", Held(2, {0, 0, 0, -0.3f, 0, 0.001f, 0, 0}), 2},
      {"across blocks", Held(1, long_sound), kRenderFrames + 8},
      {"scaled below the floor", Held(1, {0.015f, 0.5f, 0.015f}).Scaled(0.5f), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndOfSound(c.clip, kFloor), c.end) << c.name;
  }
  Clip padded = Held(1, {0.5f, 0.5f});
  padded.Append(Clip::Silence(44100, 1, int64_t{44100} * 3600));  // an hour, never read
  EXPECT_EQ(EndOfSound(padded, kFloor), 2);
}

}  // namespace
}  // namespace tamboro
