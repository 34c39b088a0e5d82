/*
 * Checks that each way of converting a clip's rate gives the same frames, to the bit. ResampleMean
 * is compared with AverageChannels followed by Resample. ResampleSound, reading a FrameSource
 * piece by piece, is compared with scaling the whole clip and converting it. RandomClip makes
 * seeded noise clips, and Frames renders a clip into one interleaved vector so that results
 * compare with EXPECT_EQ. VectorSource stands in for a decoder whose reads are capped and whose
 * claimed length can be wrong.
 */
#include "audio/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "audio/channels.h"
#include "audio/sound_builder.h"

namespace tamboro {
namespace {

// Interleaved samples uniform in [-0.5, 0.5). The clips in a case array draw from the shared rng
// in array order, so a fixed seed makes every case the same on each run.
Clip RandomClip(std::mt19937& rng, int64_t frames, int channels, int rate) {
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  // frames * channels is multiplied in int64_t before the cast to size_t.
  std::vector<float> s(static_cast<size_t>(frames * channels));
  for (float& v : s) v = d(rng);
  return Clip::FromBlock(std::make_shared<SampleBlock>(channels, std::move(s)), rate);
}

std::vector<float> Frames(const Clip& c) {
  // Renders every frame from frame 0, so two clips compare as one vector of frames * channels
  // values.
  std::vector<float> out(static_cast<size_t>(c.frames() * c.channels()));
  c.Render(0, c.frames(), out.data());
  return out;
}

// Averaging on the way into the resampler gives the frames that averaging
// first and resampling the mean give, to the bit: a converted sample does
// not depend on which way it was made.
TEST(ResampleMeanTest, SameFramesAsAveragingThenResampling) {
  // A fixed seed: a failure reproduces with the same samples.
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
    // AverageChannels' error is not printed, only the case.
    ASSERT_TRUE(AverageChannels(c.clip, &mean, &error)) << c.what;
    ASSERT_TRUE(Resample(mean, c.rate, &want, &error)) << c.what << ": " << error;
    ASSERT_TRUE(ResampleMean(c.clip, c.rate, &got, &error)) << c.what << ": " << error;
    EXPECT_EQ(got.channels(), 1) << c.what;
    EXPECT_EQ(got.rate(), c.rate) << c.what;
    // Exact vector equality holds here because no sample is NaN: the inputs stay within ±0.5.
    EXPECT_EQ(Frames(got), Frames(want)) << c.what;
  }
}

// A decoder's frames: at most `step` a read, claiming `hint` frames.
class VectorSource : public FrameSource {
 public:
  // The clip is rendered once into frames_, and each Read copies from it.
  VectorSource(const Clip& clip, int64_t hint, int64_t step) : frames_(Frames(clip)), clip_(clip), hint_(hint), step_(step) {}
  int channels() const override { return clip_.channels(); }
  int rate() const override { return clip_.rate(); }
  int64_t frames_hint() const override { return hint_; }
  bool Read(float* out, int64_t n, int64_t* got, std::string*) override {
    *got = std::clamp<int64_t>(clip_.frames() - next_, 0, std::min(n, step_));
    // The offset is in samples, so the frame index is multiplied by the channel count.
    std::copy_n(frames_.begin() + next_ * channels(), *got * channels(), out);
    next_ += *got;
    return true;
  }

 private:
  std::vector<float> frames_;
  Clip clip_;
  int64_t hint_;
  int64_t step_;
  int64_t next_ = 0;
};

// A file converted as it is read gives the frames of reading it whole,
// scaling it and converting the clip, whatever its header claims and
// however its decoder hands out the frames.
TEST(ResampleSoundTest, SameFramesAsConvertingTheDecodedClip) {
  std::mt19937 rng(24);
  struct Case {
    const char* what;
    Clip clip;
    int64_t hint;  // -1: the true length
    int64_t step;
    float factor;
    bool mean;
  };
  const Case cases[] = {
      {"a kit's stereo layer", RandomClip(rng, 3 * 4096 + 123, 2, 48000), -1, 8192, 0.37f, true},
      {"longer than a builder block", RandomClip(rng, kBuilderBlockFrames + 999, 2, 48000), -1, 8192, 1.0f, true},
      {"read a few frames at a time", RandomClip(rng, 9000, 2, 96000), -1, 7, 0.5f, true},
      {"mono, upsampled", RandomClip(rng, 5000, 1, 22050), -1, 8192, 0.8f, false},
      {"stereo kept", RandomClip(rng, 5000, 2, 48000), -1, 8192, 1.25f, false},
      {"claims less than it holds", RandomClip(rng, 20000, 2, 48000), 3000, 8192, 0.9f, true},
      {"claims more than it holds", RandomClip(rng, 7000, 2, 48000), 300000, 8192, 0.9f, true},
      {"claims nothing", RandomClip(rng, 7000, 1, 32000), 0, 4096, 1.0f, false},
      {"claims any length", RandomClip(rng, 7000, 2, 48000), INT64_MAX, 8192, 1.0f, true},
      {"at the rate already", RandomClip(rng, 3000, 2, 44100), -1, 8192, 0.7f, true},
      {"a few frames", RandomClip(rng, 3, 2, 96000), -1, 8192, 1.0f, true},
  };
  for (const Case& c : cases) {
    Clip want, got;
    std::string error;
    // The expected result scales first and converts the whole clip; ResampleSound instead gets the
    // unscaled source and the factor.
    const Clip scaled = c.clip.Scaled(c.factor);
    ASSERT_TRUE(c.mean ? ResampleMean(scaled, 44100, &want, &error) : Resample(scaled, 44100, &want, &error))
        << c.what << ": " << error;
    // A hint of -1 becomes the clip's true length; any other hint is passed on even when it is
    // wrong.
    VectorSource source(c.clip, c.hint < 0 ? c.clip.frames() : c.hint, c.step);
    // "layer.wav" is only the name the error messages quote.
    ASSERT_TRUE(ResampleSound(source, "layer.wav", c.factor, 44100, c.mean, &got, &error)) << c.what << ": " << error;
    EXPECT_EQ(got.channels(), want.channels()) << c.what;
    EXPECT_EQ(got.rate(), 44100) << c.what;
    EXPECT_EQ(Frames(got), Frames(want)) << c.what;
  }
}

// Read as it is converted, a file is refused as a decoded one is, by name.
TEST(ResampleSoundTest, RefusesWhatDecodingRefuses) {
  std::mt19937 rng(7);
  Clip holey = RandomClip(rng, 5000, 2, 48000);
  std::vector<float> values = Frames(holey);
  // One NaN and one infinity: the expected message counts 2 values.
  values[4321] = std::numeric_limits<float>::quiet_NaN();
  values[9] = std::numeric_limits<float>::infinity();
  holey = Clip::FromBlock(std::make_shared<SampleBlock>(2, std::move(values)), 48000);
  const struct {
    const char* what;
    Clip clip;
    std::string error;
  } cases[] = {
      {"values that are no numbers", holey,
       "\"layer.wav\" holds 2 values that are no numbers (NaN or infinity), not a sound to play"},
      {"a rate no sound has", RandomClip(rng, 100, 2, 500), "its rate of 500 Hz is below 1000 Hz, too low for a sound"},
  };
  for (const auto& c : cases) {
    // The source claims its true length, so only the samples or the rate can cause the refusal.
    VectorSource source(c.clip, c.clip.frames(), 8192);
    Clip got;
    std::string error;
    EXPECT_FALSE(ResampleSound(source, "layer.wav", 1.0f, 44100, true, &got, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(ResampleMeanTest, RefusesWhatResampleRefuses) {
  std::mt19937 rng(5);
  // Rates of 0 and 500 Hz must both fail with some error text; the wording is not checked.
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
