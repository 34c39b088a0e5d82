// Rate, depth, dither and Ogg quality from the command line, every output
// read back by outside programs (soxi and sox, mpg123): the rate and depth
// of each format and of the stems, a 24-bit render against the 16-bit one,
// the dither's level and its bytes on two runs, the hits at the same
// milliseconds at 48000 Hz, two Ogg qualities, and the combinations that
// stop a run before anything is rendered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/mpg123_decoder.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::FloatSound;
using testing::KtbBuilder;

// Drum 1 (the old layout's place 4) and drum 3 struck at these times.
const std::vector<uint32_t> kKickMs = {250, 1500, 2750};
const std::vector<uint32_t> kHatMs = {875, 2125};

std::string Config() {
  std::string config = "kit=0\nformat=2\nstereo=1\n";
  for (int drum = 1; drum <= 10; ++drum) config += std::to_string(drum) + "=" + (drum == 3 ? "0.5" : "0.0") + "\n";
  return config + "reverse=0\nreverb=0\n";
}

class StudioDepthE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::RequireTool("soxi", "sox"));
    folder_.WriteFile("tamboro.cfg", Config());
    folder_.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    folder_.WriteFile("Samples/hat.wav", testing::WavBytes(testing::TestSignal(44100, 1, 6000, 9, 0.5)));
    pattern_ = folder_.WriteFile(
        "song.ktb",
        KtbBuilder::OldLayout()
            .Sample(3, "Samples\\kick.wav")
            .Hits(0, kKickMs)
            .Sample(2, "Samples\\hat.wav")
            .Hits(2, kHatMs)
            .Build());
  }

  // The output `name` made with these options in `format`; empty on failure.
  std::string Render(const std::vector<std::string>& options, const std::string& name, const std::string& format) {
    std::vector<std::string> args = {"-q", "-o", folder_.Path(name)};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {pattern_, format});
    last_ = folder_.Run(args);
    EXPECT_EQ(last_.exit_code, 0) << last_.err;
    return last_.exit_code == 0 ? folder_.Path(name) : std::string();
  }

  FloatSound Decoded(const std::string& path) {
    FloatSound sound;
    std::string error;
    EXPECT_TRUE(testing::DecodeFloatsWithSox(path, &sound, &error)) << error;
    return sound;
  }

  ProgramFolder folder_;
  std::string pattern_;
  ProgramRun last_;
};

// What soxi says of a file: "-r" its rate, "-b" its bits per sample, "-e"
// its encoding.
std::string Soxi(const std::string& flag, const std::string& path) {
  const std::string command = testing::FindOnPath("soxi") + " " + flag + " '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Each format at the rate and depth asked for, its stems too, and the log
// saying what was in effect.
TEST_F(StudioDepthE2eTest, RatesAndDepthsAsSoxiReadsThem) {
  const struct {
    std::vector<std::string> options;
    std::string name, format, rate, bits, encoding;
  } cases[] = {
      {{}, "plain.wav", "wav", "44100", "16", "Signed Integer PCM"},
      {{"--bits", "24"}, "deep.wav", "wav", "44100", "24", "Signed Integer PCM"},
      {{"--bits", "32f"}, "float.wav", "wav", "44100", "32", "Floating Point PCM"},
      {{"--bits", "24", "--rate", "96000"}, "deep.aiff", "aiff", "96000", "24", "Signed Integer PCM"},
      {{"--bits", "32f"}, "float.aiff", "aiff", "44100", "32", "Floating Point PCM"},
      {{"--bits", "24"}, "deep.flac", "flac", "44100", "24", "FLAC"},
      {{"--bits", "16", "--rate", "22050"}, "low.flac", "flac", "22050", "16", "FLAC"},
      {{"--rate", "48000", "--stems"}, "rate.wav", "wav", "48000", "16", "Signed Integer PCM"},
      {{"--rate", "192000", "--bits", "24", "--stems"}, "high.flac", "flac", "192000", "24", "FLAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string made = Render(c.options, c.name, c.format);
    ASSERT_FALSE(made.empty());
    std::vector<std::string> files = {made};
    for (const std::string& f : folder_.Files()) {
      if (f.find("_drum") != std::string::npos && f.starts_with(c.name.substr(0, c.name.find('.')))) {
        files.push_back(folder_.Path(f));
      }
    }
    const bool stems = std::find(c.options.begin(), c.options.end(), "--stems") != c.options.end();
    EXPECT_EQ(files.size(), stems ? 3u : 1u);
    for (const std::string& file : files) {
      EXPECT_EQ(Soxi("-r", file), c.rate) << file;
      EXPECT_EQ(Soxi("-b", file), c.bits) << file;
      EXPECT_EQ(Soxi("-e", file), c.encoding) << file;
    }
    const std::string log = folder_.Log();
    EXPECT_EQ(log.find("Rate " + c.rate + " Hz (--rate " + c.rate + ")") != std::string::npos,
              c.rate != "44100") << log;
    if (c.name == "low.flac") {
      EXPECT_NE(log.find("Depth 16-bit, TPDF dither (--bits 16)\n"), std::string::npos);
    }
  }

  // An MP3 keeps the mix's rate, where LAME has it.
  ASSERT_TRUE(testing::RequireTool("mpg123", "mpg123"));
  for (const std::string rate : {"48000", "22050"}) {
    const std::string mp3 = Render({"--rate", rate}, "r" + rate + ".mp3", "mp3");
    ASSERT_FALSE(mp3.empty());
    std::string error;
    ASSERT_TRUE(testing::DecodeWithMpg123(mp3, folder_.Path("decoded.wav"), &error)) << error;
    EXPECT_EQ(Soxi("-r", folder_.Path("decoded.wav")), rate);
  }
  // At full depth the coder takes the mix itself rather than its 16-bit
  // samples: other bytes, the same sound.
  ASSERT_FALSE(Render({}, "plain.mp3", "mp3").empty());
  ASSERT_FALSE(Render({"--bits", "24"}, "deep.mp3", "mp3").empty());
  EXPECT_NE(folder_.ReadFile("plain.mp3"), folder_.ReadFile("deep.mp3"));
  std::string error;
  ASSERT_TRUE(testing::DecodeWithMpg123(folder_.Path("plain.mp3"), folder_.Path("plain-mp3.wav"), &error)) << error;
  ASSERT_TRUE(testing::DecodeWithMpg123(folder_.Path("deep.mp3"), folder_.Path("deep-mp3.wav"), &error)) << error;
  const FloatSound plain = Decoded(folder_.Path("plain-mp3.wav"));
  const FloatSound deep = Decoded(folder_.Path("deep-mp3.wav"));
  ASSERT_EQ(deep.samples.size(), plain.samples.size());
  double signal = 0, difference = 0;
  for (size_t i = 0; i < plain.samples.size(); ++i) {
    signal += double{plain.samples[i]} * plain.samples[i];
    difference += (double{deep.samples[i]} - plain.samples[i]) * (double{deep.samples[i]} - plain.samples[i]);
  }
  EXPECT_GT(10 * std::log10(signal / difference), 20) << "the MP3 of the full-depth mix is another sound";
}

// The 24-bit file and the rounded 16-bit one are the same mix within one
// 16-bit step, and the rounded one is the default output byte for byte; the
// dithered one differs from the 24-bit mix by TPDF noise of its level (with
// the rounding, half a step RMS), the same bytes on every run.
TEST_F(StudioDepthE2eTest, TwentyFourBitsRoundedAndDithered) {
  const std::string deep = Render({"--bits", "24"}, "deep.wav", "wav");
  const std::string rounded = Render({"--bits", "16", "--no-dither"}, "rounded.wav", "wav");
  const std::string plain = Render({}, "plain.wav", "wav");
  const std::string dithered = Render({"--bits", "16"}, "dithered.wav", "wav");
  const std::string again = Render({"--bits", "16"}, "again.wav", "wav");
  ASSERT_FALSE(deep.empty() || rounded.empty() || plain.empty() || dithered.empty() || again.empty());
  EXPECT_EQ(folder_.ReadFile("rounded.wav"), folder_.ReadFile("plain.wav"));
  EXPECT_EQ(folder_.ReadFile("dithered.wav"), folder_.ReadFile("again.wav"));
  EXPECT_NE(folder_.ReadFile("dithered.wav"), folder_.ReadFile("plain.wav"));

  const FloatSound mix = Decoded(deep);
  const FloatSound cut = Decoded(rounded);
  const FloatSound noisy = Decoded(dithered);
  ASSERT_EQ(mix.channels, 2);
  ASSERT_EQ(cut.samples.size(), mix.samples.size());
  ASSERT_EQ(noisy.samples.size(), mix.samples.size());
  double worst_cut = 0, worst_noise = 0, noise_squares = 0, noise_sum = 0, peak = 0;
  for (size_t i = 0; i < mix.samples.size(); ++i) {
    const double m = mix.samples[i];
    peak = std::max(peak, std::fabs(m));
    worst_cut = std::max(worst_cut, std::fabs(cut.samples[i] - m) * 32768);
    const double n = (noisy.samples[i] - m) * 32768;
    worst_noise = std::max(worst_noise, std::fabs(n));
    noise_squares += n * n;
    noise_sum += n;
  }
  const double count = static_cast<double>(mix.samples.size());
  EXPECT_GT(peak, 0.1) << "the mix is silent";
  EXPECT_LE(worst_cut, 0.51);
  EXPECT_LE(worst_noise, 1.51);
  EXPECT_NEAR(std::sqrt(noise_squares / count), 0.5, 0.03);
  EXPECT_NEAR(noise_sum / count, 0, 0.01);
}

// Where each hit starts, in milliseconds: the first sample of the first
// channel above a tenth of the peak after 50 ms below it.
std::vector<double> OnsetsMs(const FloatSound& sound) {
  float peak = 0;
  for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
  const float threshold = peak / 10;
  const int64_t quiet_frames = sound.rate / 20;
  std::vector<double> onsets;
  int64_t quiet = quiet_frames;
  for (int64_t f = 0; f < sound.frames(); ++f) {
    if (std::fabs(sound.samples[static_cast<size_t>(f * sound.channels)]) < threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= quiet_frames) onsets.push_back(1000.0 * static_cast<double>(f) / sound.rate);
    quiet = 0;
  }
  return onsets;
}

TEST_F(StudioDepthE2eTest, HitsAtTheSameMillisecondsAt48000Hz) {
  const FloatSound at_44 = Decoded(Render({}, "a.wav", "wav"));
  const FloatSound at_48 = Decoded(Render({"--rate", "48000"}, "b.wav", "wav"));
  EXPECT_EQ(at_48.rate, 48000);
  // The same length in time: the canvas is five seconds a copy at any rate.
  EXPECT_EQ(at_44.frames() * 48000, at_48.frames() * 44100);
  const std::vector<double> want = OnsetsMs(at_44);
  const std::vector<double> got = OnsetsMs(at_48);
  ASSERT_EQ(want.size(), kKickMs.size() + kHatMs.size());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.1) << "onset " << i;
}

TEST_F(StudioDepthE2eTest, OggQualityChangesTheSizeAndBothDecode) {
  const std::string small = Render({"--ogg-quality", "1"}, "small.ogg", "ogg");
  const std::string large = Render({"--ogg-quality", "9"}, "large.ogg", "ogg");
  const std::string deep = Render({"--bits", "24", "--ogg-quality", "9"}, "deep.ogg", "ogg");
  ASSERT_FALSE(small.empty() || large.empty() || deep.empty());
  EXPECT_LT(folder_.ReadFile("small.ogg").size() * 3 / 2, folder_.ReadFile("large.ogg").size());
  EXPECT_NE(folder_.Log().find("Ogg Vorbis quality 9 (--ogg-quality 9)\n"), std::string::npos);
  const FloatSound wav = Decoded(Render({}, "ref.wav", "wav"));
  for (const std::string& path : {small, large, deep}) {
    const FloatSound ogg = Decoded(path);
    EXPECT_EQ(ogg.frames(), wav.frames()) << path;
    EXPECT_EQ(ogg.rate, 44100) << path;
  }
}

// A FLAC of floats or an MP3 at a rate LAME cannot write: said before
// anything is rendered, as an option's error or, with the format after the
// pattern, as the run's stop.
TEST_F(StudioDepthE2eTest, FormatsThatCannotTakeTheRateOrDepthStopFirst) {
  const std::string flac = "option --bits 32f cannot go with the format FLAC: a FLAC file holds 16 or 24 bits";
  const std::string mp3 =
      "option --rate 96000 cannot go with the format MP3: an MP3 is written at 22050, 24000, 32000, 44100, 48000 Hz";
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-q", "--bits", "32f", pattern_, "flac"}, flac},
      {{"-q", "--format", "flac", "--bits", "32f", pattern_}, flac},
      {{"-q", "--rate", "96000", pattern_, "1"}, mp3},
      {{"-q", "--rate", "96000", "-o", folder_.Path("x.mp3"), pattern_}, mp3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = folder_.Run(c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Beginning Construction"), std::string::npos);
    for (const std::string& f : folder_.Files()) {
      EXPECT_FALSE(f.ends_with(".flac") || f.ends_with(".mp3") || f == "final.wav") << f;
    }
  }
}

}  // namespace
}  // namespace tamboro
