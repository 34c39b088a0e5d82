#include "audio/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/sample_block.h"

namespace tamboro {
namespace {

// A sine of `frequency` Hz whose peak is `peak_dbfs`, the same on every
// channel, starting at `phase` radians; faded in and out over `fade`
// seconds so no step at either end rings in an oversampler.
Clip Sine(int rate, int channels, double seconds, double frequency, double peak_dbfs, double phase = 0,
          double fade = 0) {
  const double amplitude = std::pow(10.0, peak_dbfs / 20);
  const auto frames = static_cast<int64_t>(seconds * rate);
  std::vector<float> samples;
  samples.reserve(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double edge = std::min(t, seconds - t);
    const double ramp = edge < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade) : 1.0;
    const double value = ramp * amplitude * std::sin(2 * std::numbers::pi * frequency * t + phase);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<float>(value));
  }
  return Clip::FromBlock(std::make_shared<SampleBlock>(channels, std::move(samples)), rate);
}

Loudness Measure(const Clip& clip) {
  Loudness loudness;
  std::string error;
  EXPECT_TRUE(MeasureLoudness(clip, &loudness, &error)) << error;
  return loudness;
}

// The reference levels of BS.1770 (a full-scale 1 kHz sine in one channel
// reads -3.01 LUFS), which ffmpeg's ebur128 filter reads alike: each
// channel counts once, and the rate is the clip's own.
TEST(LoudnessTest, ASineReadsAtItsReferenceLevel) {
  struct Case {
    const char* what;
    int rate;
    int channels;
    double peak_dbfs;
    double lufs;
  };
  for (const Case& c : {Case{"stereo at -20 dBFS", 44100, 2, -20, -20.0},
                        Case{"mono at -20 dBFS", 44100, 1, -20, -23.01},
                        Case{"stereo at -23 dBFS, 48 kHz", 48000, 2, -23, -23.0},
                        Case{"stereo at -6 dBFS, 96 kHz", 96000, 2, -6, -6.0}}) {
    SCOPED_TRACE(c.what);
    const Loudness loudness = Measure(Sine(c.rate, c.channels, 10, 1000, c.peak_dbfs));
    ASSERT_TRUE(loudness.integrated_lufs && loudness.true_peak_dbtp && loudness.sample_peak_dbfs);
    EXPECT_NEAR(*loudness.integrated_lufs, c.lufs, 0.05);
    EXPECT_NEAR(loudness.range_lu, 0, 0.1);
    EXPECT_NEAR(*loudness.true_peak_dbtp, c.peak_dbfs, 0.05);
    EXPECT_NEAR(*loudness.sample_peak_dbfs, c.peak_dbfs, 0.05);
  }
}

// A quarter of the rate, sampled 45 degrees off its crests: every sample
// is 3 dB under the wave's peak, which only an oversampling meter sees.
TEST(LoudnessTest, TheTruePeakLiesBetweenTheSamples) {
  const Loudness loudness = Measure(Sine(44100, 2, 5, 11025, -6, std::numbers::pi / 4, 0.1));
  ASSERT_TRUE(loudness.true_peak_dbtp && loudness.sample_peak_dbfs);
  EXPECT_NEAR(*loudness.sample_peak_dbfs, -9.03, 0.05);
  EXPECT_NEAR(*loudness.true_peak_dbtp, -6.0, 0.05);
  EXPECT_GT(*loudness.true_peak_dbtp - *loudness.sample_peak_dbfs, 2.4);
}

// Ten seconds at -20 dBFS, then ten at -30: a range of 10 LU, as ffmpeg
// reads the same sound; the integrated loudness is the louder half's,
// nearly (the relative gate keeps both halves).
TEST(LoudnessTest, TwoLevelsMakeARangeAcrossAClipOfPieces) {
  Clip clip = Sine(44100, 2, 10, 1000, -20);
  clip.Append(Sine(44100, 2, 10, 1000, -20).Scaled(std::pow(10.0f, -10.0f / 20)));
  const Loudness loudness = Measure(clip);
  ASSERT_TRUE(loudness.integrated_lufs);
  EXPECT_NEAR(loudness.range_lu, 10.0, 0.2);
  EXPECT_NEAR(*loudness.integrated_lufs, -22.6, 0.1);
}

// The loudness of a scaled sound, said from the unscaled one's measure,
// agrees with a second measure of the scaled sound: the level step
// measures once and reports the delivered mix from that.
TEST(LoudnessTest, AGainShiftsTheMeasureAsMeasuringAgainWould) {
  Clip clip = Sine(44100, 2, 6, 1000, -20, 0, 0.05);
  clip.Append(Sine(44100, 2, 6, 11025, -6, std::numbers::pi / 4, 0.05).Scaled(0.5f));
  const Loudness before = Measure(clip);
  for (double gain_db : {9.5, -3.0, -24.0}) {
    SCOPED_TRACE(gain_db);
    const Loudness said = Shifted(before, gain_db);
    const Loudness again = Measure(clip.Scaled(static_cast<float>(std::pow(10.0, gain_db / 20))));
    ASSERT_TRUE(said.integrated_lufs && again.integrated_lufs && said.true_peak_dbtp && again.true_peak_dbtp &&
                said.sample_peak_dbfs && again.sample_peak_dbfs);
    EXPECT_NEAR(*said.integrated_lufs, *again.integrated_lufs, 0.005);
    EXPECT_NEAR(said.range_lu, again.range_lu, 0.005);
    EXPECT_NEAR(*said.true_peak_dbtp, *again.true_peak_dbtp, 0.005);
    EXPECT_NEAR(*said.sample_peak_dbfs, *again.sample_peak_dbfs, 0.005);
  }
  // Silence stays without a level, whatever the gain.
  const Loudness silent = Shifted(Loudness{}, 6);
  EXPECT_FALSE(silent.integrated_lufs || silent.true_peak_dbtp || silent.sample_peak_dbfs);
}

// Silence, and a sound under the absolute gate, have no loudness; silence
// has no peak either: nothing reads as minus infinity.
TEST(LoudnessTest, SilenceHasNoLoudnessAndNoPeak) {
  const Loudness silent = Measure(Clip::Silence(44100, 2, 44100 * 3));
  EXPECT_FALSE(silent.integrated_lufs);
  EXPECT_FALSE(silent.true_peak_dbtp);
  EXPECT_FALSE(silent.sample_peak_dbfs);
  EXPECT_EQ(silent.range_lu, 0);

  const Loudness faint = Measure(Sine(44100, 2, 3, 1000, -80));
  EXPECT_FALSE(faint.integrated_lufs);
  ASSERT_TRUE(faint.true_peak_dbtp);
  EXPECT_NEAR(*faint.true_peak_dbtp, -80, 0.1);

  // Shorter than one 400 ms block: no block to gate.
  EXPECT_FALSE(Measure(Sine(44100, 2, 0.3, 1000, -20)).integrated_lufs);
  EXPECT_FALSE(Measure(Clip(44100, 2)).integrated_lufs);
}

}  // namespace
}  // namespace tamboro
