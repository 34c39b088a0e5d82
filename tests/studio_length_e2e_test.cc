// --length, --tail, --trim, --repeat and --align from the binary. Every
// output is read back by sox (soxi for the frame counts), never by the code
// that wrote it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/missing_tool.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;
using testing::Pcm16;

constexpr int kRate = 44100;
// A 16-bit sample above -90 dBFS: two steps or more.
constexpr int kAboveMinus90 = 2;

// What a command prints on standard output.
std::string Output(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char line[512];
  while (std::fgets(line, sizeof line, p)) out += line;
  pclose(p);
  return out;
}

// Frames of a sound file as soxi counts them; -1 when it cannot.
long long SoxiFrames(const std::string& path) {
  const std::string out = Output("soxi -s '" + path + "' 2>/dev/null");
  return out.empty() ? -1 : std::atoll(out.c_str());
}

Pcm16 Decoded(const std::string& path) {
  Pcm16 sound;
  std::string error;
  EXPECT_TRUE(testing::DecodeWithSox(path, &sound, &error)) << error;
  return sound;
}

// Index of the frame after the last one with a sample at or above `level`
// in either channel; 0 when there is none.
int64_t EndOfSound(const Pcm16& s, int level) {
  for (int64_t i = static_cast<int64_t>(s.samples.size()) - 1; i >= 0; --i) {
    if (std::abs(s.samples[static_cast<size_t>(i)]) >= level) return i / s.channels + 1;
  }
  return 0;
}

// A smooth ring: a 233 Hz sine from phase 0, decaying over 3 s to below
// -100 dBFS, so it crosses -90 dBFS at about 2.4 s.
Pcm16 Ring() {
  Pcm16 s;
  for (int i = 0; i < 3 * kRate; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s.samples.push_back(static_cast<int16_t>(std::lround(16000 * std::exp(-4 * t) * std::sin(2 * std::numbers::pi * 233 * t))));
  }
  return s;
}

std::string Config(int reverse) {
  std::string config = "kit=0\nformat=2\nstereo=1\n";
  for (const char* balance : {"-0.5", "0.4", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}) {
    config += std::string("=") + balance + "\n";
  }
  return config + "reverse=" + std::to_string(reverse) + "\nreverb=0\n";
}

// A program folder with a click (50 ms) and the ring (3 s) as samples.
class StudioLengthE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::RequireTool("sox", "sox"));
    ASSERT_TRUE(testing::RequireTool("soxi", "sox"));
    folder_.WriteFile("tamboro.cfg", Config(0));
    folder_.WriteFile("Samples/click.wav", testing::WavBytes(testing::DecayingClick()));
    folder_.WriteFile("Samples/ring.wav", testing::WavBytes(Ring()));
  }

  // Drum 1 plays the click at `clicks`, drum 2 the ring at `rings`.
  std::string Pattern(const std::vector<uint32_t>& clicks, const std::vector<uint32_t>& rings) {
    return folder_.WriteFile("song.ktb", KtbBuilder::NewLayout()
                                             .Sample(0, "Samples\\click.wav")
                                             .Sample(2, "Samples\\ring.wav")
                                             .Hits(0, clicks)
                                             .Hits(1, rings)
                                             .Build());
  }

  // Renders the pattern as `name` with the options; the path, or "" when
  // the run failed.
  std::string Render(const std::string& pattern, std::vector<std::string> options, const std::string& name) {
    const std::string path = folder_.Path(name);
    options.insert(options.begin(), {"-q", "-o", path});
    options.push_back(pattern);
    const ProgramRun run = folder_.Run(options);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return run.exit_code == 0 ? path : "";
  }

  ProgramFolder folder_;
};

// Lengths in bars at the given tempo and in seconds, exact to the frame,
// repeated, and the stems as long as their mix.
TEST_F(StudioLengthE2eTest, LengthsAreExactToTheFrame) {
  const std::string pattern = Pattern({0, 500, 1000, 1500, 2000}, {250});
  const struct {
    std::vector<std::string> options;
    long long frames;
  } cases[] = {
      {{"--bpm", "120", "--length", "2"}, 4 * kRate},                   // two bars of 2 s
      {{"--bpm", "90", "--length", "0.5"}, 58800},                      // half a bar, 1.333 s
      {{"--length", "3.25s"}, 143325},                                   // cuts the ring short
      {{"--length", "12s"}, 12 * kRate},                                 // past the canvas: silence added
      {{"--length", "1s", "--repeat", "3", "--tail", "wrap"}, 3 * kRate},
      {{"--length", "1s", "--stems"}, kRate},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string said;
    for (const std::string& option : c.options) said += option + " ";
    SCOPED_TRACE(said);
    const std::string name = "out" + std::to_string(n++) + ".wav";
    const std::string out = Render(pattern, c.options, name);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(SoxiFrames(out), c.frames);
    if (c.options.back() == "--stems") {
      for (const char* stem : {"_drum01_click.wav", "_drum02_ring.wav"}) {
        EXPECT_EQ(SoxiFrames(out.substr(0, out.size() - 4) + stem), c.frames) << stem;
      }
    }
  }
  // Bars at the tempo heard from the hits: 120 BPM, give or take.
  const std::string estimated = Render(pattern, {"--length", "2"}, "estimated.wav");
  ASSERT_FALSE(estimated.empty());
  EXPECT_NEAR(static_cast<double>(SoxiFrames(estimated)), 4 * kRate, 0.01 * 4 * kRate);
}

// Without a tempo, bars stop the run before anything is rendered.
TEST_F(StudioLengthE2eTest, BarsWithoutATempoStopTheRun) {
  const std::string pattern = Pattern({0, 700}, {});
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--length", "2"}, {"--repeat", "2"}}) {
    std::vector<std::string> args = {"-q", "-o", folder_.Path("none.wav")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(pattern);
    const ProgramRun run = folder_.Run(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("which need a tempo, and the hits are too few to estimate one: give --bpm N"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(folder_.Exists("none.wav"));
  }
  EXPECT_FALSE(Render(pattern, {"--bpm", "100", "--length", "2"}, "given.wav").empty());
}

// --tail wrap at 4 bars: what rings past 8 s is summed into the start (the
// wrapped file is the cut one plus the kept one's tail), so the file played
// twice has no step at the seam; cut has one there.
TEST_F(StudioLengthE2eTest, WrappedTailLoopsWithoutAStep) {
  // Rings only, each starting smoothly; the last one at 7.9 s is loud at 8 s.
  const std::string pattern = Pattern({}, {0, 2000, 4000, 6000, 7900});
  const std::vector<std::string> length = {"--bpm", "120", "--length", "4", "--tail"};
  const auto with = [&](const char* tail) {
    std::vector<std::string> options = length;
    options.push_back(tail);
    return Render(pattern, options, std::string(tail) + ".wav");
  };
  const std::string cut = with("cut"), keep = with("keep"), wrap = with("wrap");
  ASSERT_FALSE(cut.empty() || keep.empty() || wrap.empty());
  const Pcm16 c = Decoded(cut), k = Decoded(keep), w = Decoded(wrap);
  const int64_t frames = 8 * kRate;
  ASSERT_EQ(c.frames(), frames);
  ASSERT_EQ(w.frames(), frames);
  ASSERT_GT(k.frames(), frames + kRate);  // the ring of 7.9 s runs on past 9 s
  for (int64_t i = 0; i < static_cast<int64_t>(w.samples.size()); ++i) {
    const int64_t past = i + frames * 2;
    const int tail = past < static_cast<int64_t>(k.samples.size()) ? k.samples[static_cast<size_t>(past)] : 0;
    ASSERT_NEAR(w.samples[static_cast<size_t>(i)], c.samples[static_cast<size_t>(i)] + tail, 2) << "frame " << i / 2;
  }

  // The jump at the seam of each file played twice (joined by sox), against
  // the largest jump within the file.
  const auto seam_and_largest = [&](const std::string& file, int* seam, int* largest) {
    const std::string twice = folder_.Path("twice.wav");
    std::string error;
    ASSERT_TRUE(testing::RunProgram({testing::FindOnPath("sox"), file, file, twice}, &error)) << error;
    const Pcm16 t = Decoded(twice);
    ASSERT_EQ(t.frames(), 2 * frames);
    *seam = *largest = 0;
    for (int64_t f = 1; f < t.frames(); ++f) {
      for (int ch = 0; ch < 2; ++ch) {
        const int jump = std::abs(t.samples[static_cast<size_t>(f * 2 + ch)] - t.samples[static_cast<size_t>((f - 1) * 2 + ch)]);
        (f == frames ? *seam : *largest) = std::max(f == frames ? *seam : *largest, jump);
      }
    }
  };
  int seam = 0, largest = 0;
  seam_and_largest(wrap, &seam, &largest);
  EXPECT_LE(seam, largest);
  seam_and_largest(cut, &seam, &largest);
  EXPECT_GT(seam, largest) << "the cut file should step at its seam, or the check above proves nothing";
}

// --trim ends within 10 ms after the last sample above -90 dBFS of what is
// written, at any level, and the stems end with the mix.
TEST_F(StudioLengthE2eTest, TrimEndsAtTheLastSound) {
  const std::string pattern = Pattern({0, 500}, {1000});
  const int64_t ring_end = 4 * kRate;  // the ring's sample ends at 4 s, above -100 dBFS
  int n = 0;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--trim"}, {"--trim", "--gain", "-20"}, {"--trim", "--normalize"},
        {"--trim", "--gain", "12"}, {"--trim", "--loudness", "-10"}, {"--trim", "--stems"}}) {
    SCOPED_TRACE(options.size() > 1 ? options[1] : options[0]);
    const std::string out = Render(pattern, options, "trim" + std::to_string(n++) + ".wav");
    ASSERT_FALSE(out.empty());
    const Pcm16 s = Decoded(out);
    const int64_t last = EndOfSound(s, kAboveMinus90);
    ASSERT_GT(last, 2 * kRate);
    EXPECT_LT(s.frames(), ring_end);
    EXPECT_GE(s.frames(), last);
    EXPECT_LE(s.frames() - last, kRate / 100);
    if (options.back() == "--stems") {
      EXPECT_EQ(SoxiFrames(out.substr(0, out.size() - 4) + "_drum02_ring.wav"), s.frames());
    }
  }
}

// --repeat: each repeat a length after the one before, the tails ringing
// on into the next: the repeated file is the single one plus itself a
// length later.
TEST_F(StudioLengthE2eTest, RepeatsStartALengthApartAndRingOn) {
  const std::string pattern = Pattern({0, 250, 500, 750}, {500});
  const std::string single = Render(pattern, {"--length", "1s", "--tail", "keep"}, "single.wav");
  const std::string twice = Render(pattern, {"--length", "1s", "--tail", "keep", "--repeat", "2"}, "twice.wav");
  ASSERT_FALSE(single.empty() || twice.empty());
  const Pcm16 one = Decoded(single), two = Decoded(twice);
  ASSERT_GT(one.frames(), 2 * kRate);  // the ring at 0.5 s runs on past 2 s
  ASSERT_EQ(two.frames(), one.frames() + kRate);
  const auto at = [](const Pcm16& s, int64_t j) {
    return j >= 0 && j < static_cast<int64_t>(s.samples.size()) ? s.samples[static_cast<size_t>(j)] : 0;
  };
  for (int64_t i = 0; i < static_cast<int64_t>(two.samples.size()); ++i) {
    ASSERT_NEAR(two.samples[static_cast<size_t>(i)], at(one, i) + at(one, i - 2 * kRate), 2) << "frame " << i / 2;
  }
  // Without --length each repeat starts at the end of the last bar holding
  // a hit: one bar of 2 s at 120 BPM.
  const std::string bars = Render(pattern, {"--bpm", "120", "--repeat", "3"}, "bars.wav");
  ASSERT_FALSE(bars.empty());
  const Pcm16 b = Decoded(bars);
  const std::string plain = Render(pattern, {}, "plain.wav");
  ASSERT_FALSE(plain.empty());
  const Pcm16 p = Decoded(plain);
  ASSERT_EQ(b.frames(), p.frames() + 2 * 2 * kRate);
  for (int64_t i = 0; i < static_cast<int64_t>(b.samples.size()); ++i) {
    ASSERT_NEAR(b.samples[static_cast<size_t>(i)], at(p, i) + at(p, i - 4 * kRate) + at(p, i - 8 * kRate), 2)
        << "frame " << i / 2;
  }
}

// --align in reverse mode: a reversed hit ends at the hit's own time, and
// the file is 5 s shorter; without reverse mode it changes nothing.
TEST_F(StudioLengthE2eTest, AlignPutsReversedHitsAtTheirTimes) {
  const std::string pattern = Pattern({1000}, {});
  const std::string reversed = Render(pattern, {"--reverse"}, "reversed.wav");
  const std::string aligned = Render(pattern, {"--reverse", "--align"}, "aligned.wav");
  const std::string plain = Render(pattern, {}, "plain.wav");
  const std::string plain_aligned = Render(pattern, {"--align"}, "plain_aligned.wav");
  ASSERT_FALSE(reversed.empty() || aligned.empty() || plain.empty() || plain_aligned.empty());
  const Pcm16 r = Decoded(reversed), a = Decoded(aligned);
  EXPECT_EQ(EndOfSound(r, 1), 6 * kRate);  // 5 s late
  EXPECT_EQ(EndOfSound(a, 1), kRate);      // at 1000 ms
  EXPECT_EQ(a.frames(), r.frames() - 5 * kRate);
  EXPECT_EQ(Decoded(plain_aligned).samples, Decoded(plain).samples);
}

// --info says the length the options make.
TEST_F(StudioLengthE2eTest, InfoSaysTheShapedLength) {
  const std::string pattern = Pattern({0, 500, 1000, 1500, 2000}, {});
  const struct {
    std::vector<std::string> options;
    std::string line;
  } cases[] = {
      {{}, "Output: 5.0 s\n"},
      {{"--bpm", "120", "--length", "2"}, "Output: 4.0 s\n"},
      {{"--length", "1s", "--repeat", "3"}, "Output: 3.0 s\n"},
      {{"--length", "1s", "--tail", "keep"}, "Output: 1.0 to 5.0 s (to the end of its last sound)\n"},
      {{"--length", "9s", "--tail", "keep"}, "Output: 9.0 s\n"},
      {{"--trim"}, "Output: at most 5.0 s (to the end of its last sound)\n"},
      // The hit at 2000 ms opens a second bar of 2 s: 4 s, then the 5 s canvas.
      {{"--bpm", "120", "--repeat", "2"}, "Output: 9.0 s\n"},
      {{"--reverse"}, "Output: 20.0 s\n"},
      {{"--reverse", "--align"}, "Output: 15.0 s\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.begin(), "--info");
    args.push_back(pattern);
    const ProgramRun run = folder_.Run(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.line << "---\n" << run.out;
  }
  const ProgramRun none = folder_.Run({"--info", "--length", "2", Pattern({0}, {})});
  EXPECT_NE(none.out.find("Output: length unknown: its bars need a tempo: give --bpm\n"), std::string::npos)
      << none.out;
}

}  // namespace
}  // namespace tamboro
