#include "audio/resample.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "audio/channels.h"
#include "audio/sound_builder.h"

namespace tamboro {
namespace {

Clip RandomClip(std::mt19937& rng, int64_t frames, int channels, int rate) {
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> s(static_cast<size_t>(frames * channels));
  for (float& v : s) v = d(rng);
  return Clip::FromBlock(std::make_shared<SampleBlock>(channels, std::move(s)), rate);
}

std::vector<float> Frames(const Clip& c) {
  std::vector<float> out(static_cast<size_t>(c.frames() * c.channels()));
  c.Render(0, c.frames(), out.data());
  return out;
}

// Averaging on the way into the resampler gives the frames that averaging
// first and resampling the mean give, to the bit: a converted sample does
// not depend on which way it was made.
TEST(ResampleMeanTest, SameFramesAsAveragingThenResampling) {
  std::mt19937 rng(22);
  struct Case {
    const char* what;
    Clip clip;
    int rate;
  };
  const Case cases[] = {
      {"a kit's stereo layer, at its gain", RandomClip(rng, 3 * 4096 + 123, 2, 48000).Scaled(0.37f), 44100},
      {"three channels, upsampled", RandomClip(rng, 5000, 3, 22050), 44100},
      {"longer than a builder block", RandomClip(rng, kBuilderBlockFrames + 999, 2, 48000), 44100},
      {"a panned mono sound", RandomClip(rng, 7000, 1, 32000).Panned(0.2f, 0.8f), 44100},
      {"already mono", RandomClip(rng, 3000, 1, 48000), 44100},
      {"already at the rate", RandomClip(rng, 3000, 2, 44100), 44100},
      {"a few frames", RandomClip(rng, 3, 2, 96000), 44100},
  };
  for (const Case& c : cases) {
    Clip mean, want, got;
    std::string error;
    ASSERT_TRUE(AverageChannels(c.clip, &mean, &error)) << c.what;
    ASSERT_TRUE(Resample(mean, c.rate, &want, &error)) << c.what << ": " << error;
    ASSERT_TRUE(ResampleMean(c.clip, c.rate, &got, &error)) << c.what << ": " << error;
    EXPECT_EQ(got.channels(), 1) << c.what;
    EXPECT_EQ(got.rate(), c.rate) << c.what;
    EXPECT_EQ(Frames(got), Frames(want)) << c.what;
  }
}

TEST(ResampleMeanTest, RefusesWhatResampleRefuses) {
  std::mt19937 rng(5);
  for (int from : {0, 500}) {
    const Clip clip = RandomClip(rng, 100, 2, from);
    Clip got;
    std::string error;
    EXPECT_FALSE(ResampleMean(clip, 44100, &got, &error)) << from;
    EXPECT_NE(error, "") << from;
  }
}

}  // namespace
}  // namespace tamboro
