#include "audio/sound_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tamboro {
namespace {

// Stretches of sound and of silence appended in random amounts read back
// as they went in, and only blocks that hold sound are held, whatever
// length was expected: none, the right one, or a header's wrong one.
TEST(SoundBuilderTest, ReadsAsAppendedAndHoldsOnlyBlocksThatSound) {
  std::mt19937 rng(8);
  const int64_t length = 3 * kBuilderBlockFrames + 4;
  for (int64_t expected : {int64_t{-1}, length, int64_t{5}, kBuilderBlockFrames + 1, 10 * length}) {
    for (int channels : {1, 2}) {
      SoundBuilder built(44100, channels);
      if (expected >= 0) built.Expect(expected);
      std::vector<float> plain;
      int64_t loud_blocks = 0;
      // Three blocks' worth: a quiet block, one with a single click, one loud.
      for (int block = 0; block < 3; ++block) {
        std::vector<float> frames(static_cast<size_t>(kBuilderBlockFrames * channels), 0.0f);
        if (block == 1) frames[12345] = 0.5f;
        if (block == 2) {
          std::uniform_real_distribution<float> d(-1, 1);
          for (float& v : frames) v = d(rng);
        }
        loud_blocks += block > 0;
        // In uneven pieces, so blocks fill across appends.
        for (size_t at = 0; at < frames.size();) {
          const size_t n = std::min(frames.size() - at, static_cast<size_t>(channels) *
                                                            std::uniform_int_distribution<size_t>(1, 70000)(rng));
          built.Append(frames.data() + at, static_cast<int64_t>(n) / channels);
          at += n;
        }
        plain.insert(plain.end(), frames.begin(), frames.end());
      }
      const float tail[4] = {0.25f, 0.25f, 0, 0};
      built.Append(tail, 4 / channels);
      plain.insert(plain.end(), tail, tail + 4);
      ++loud_blocks;

      const Clip clip = built.Finish();
      EXPECT_EQ(built.frames(), 0);
      ASSERT_EQ(clip.frames() * channels, static_cast<int64_t>(plain.size()));
      std::vector<float> got(plain.size());
      clip.Render(0, clip.frames(), got.data());
      EXPECT_EQ(got, plain) << channels << " channels, " << expected << " expected";
      int64_t held = 0;
      for (const Piece& p : clip.Pieces()) held += p.sound && p.sound->Samples();
      EXPECT_EQ(held, loud_blocks) << channels << " channels, " << expected << " expected";
    }
  }
}

}  // namespace
}  // namespace tamboro
