#include "audio/true_peak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/oversampler.h"
#include "audio/sample_block.h"

namespace tamboro {
namespace {

// Every value the oversampler makes, before the first sample to after the
// last, and the samples: what the meter must find without reading it all.
double EveryValue(const std::vector<float>& samples, int rate, int channels) {
  Oversampler over(TruePeakMeter::Factor(rate));
  const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
  // Values from after() frames before the first sample to after() frames
  // past the last, each reading before() samples ahead of it and after()
  // behind: the silence around the sound must reach that far both ways.
  const int64_t lead = Oversampler::before() + Oversampler::after();
  const int64_t trail = 2 * Oversampler::after();
  float peak = 0;
  for (int c = 0; c < channels; ++c) {
    std::vector<float> x(static_cast<size_t>(lead + frames + trail), 0.0f);
    for (int64_t i = 0; i < frames; ++i) {
      x[static_cast<size_t>(lead + i)] = samples[static_cast<size_t>(i * channels + c)];
      peak = std::max(peak, std::fabs(x[static_cast<size_t>(lead + i)]));
    }
    // A bound no sample reaches: every value is summed in full.
    peak = over.PeakAbove(x.data() + lead - Oversampler::after(), frames + 2 * Oversampler::after(), 1e30f, peak);
  }
  return peak;
}

double Metered(const std::vector<float>& samples, int rate, int channels) {
  const Clip clip = Clip::FromBlock(std::make_shared<SampleBlock>(channels, samples), rate);
  TruePeakMeter meter(rate, channels);
  // Fed in pieces that match none of the meter's own stretches.
  for (int64_t at = 0; at < clip.frames(); at += 1000) {
    meter.Add(samples.data() + at * channels, std::min<int64_t>(1000, clip.frames() - at));
  }
  return meter.Finish(clip);
}

// Loud clicks, and elsewhere a quieter stretch at a quarter of the rate
// whose samples sit 45 degrees off its crests: its wave peaks 3 dB over
// its samples, over the clicks too, in the middle or at the very end. The
// meter reads the peak every value
// holds, though it reads again only where the peak can lie.
TEST(TruePeakTest, SkippingStretchesFindsThePeakOfEveryValue) {
  struct Case {
    const char* what;
    int rate;
    int channels;
    bool crest_at_end;
  };
  for (const Case& c : {Case{"clicks and a hidden crest, stereo", 44100, 2, false},
                        Case{"the same at 48 kHz, mono", 48000, 1, false},
                        Case{"at 96 kHz, oversampled twice", 96000, 2, false},
                        Case{"the crest in the last frames", 44100, 2, true}}) {
    SCOPED_TRACE(c.what);
    const int64_t frames = c.rate * 3;
    std::vector<float> samples(static_cast<size_t>(frames * c.channels), 0.0f);
    const auto set = [&](int64_t frame, float value) {
      for (int ch = 0; ch < c.channels; ++ch) samples[static_cast<size_t>(frame * c.channels + ch)] = value;
    };
    for (int64_t at = 1000; at < frames; at += 7919) set(at, 0.9f);
    const int64_t crest = c.crest_at_end ? frames - 64 : frames / 2 + 333;
    for (int64_t i = 0; i < 64; ++i) set(crest + i, (i / 2) % 2 == 0 ? 0.85f : -0.85f);
    const double every = EveryValue(samples, c.rate, c.channels);
    EXPECT_GT(every, 0.95);  // above every sample: a crest between them
    EXPECT_EQ(Metered(samples, c.rate, c.channels), every);
  }
  EXPECT_EQ(Metered(std::vector<float>(44100 * 2, 0.0f), 44100, 2), 0.0);
  EXPECT_EQ(Metered({}, 44100, 2), 0.0);
}

}  // namespace
}  // namespace tamboro
