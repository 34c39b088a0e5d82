// The closing summary from the outside: what was left out or went wrong
// stays on the screen and in the log after the closing lines, on a pipe and
// on a real terminal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"
#include "support/tmux_session.h"
#include "support/require_tool.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

std::string MonoWavConfig() {
  std::string config = "kit=0\nformat=2\nstereo=0\n";
  for (int drum = 1; drum <= 10; ++drum) config += "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}

// Every sample of a 16-bit file at the edge of the range.
int64_t FullScaleSamples(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return -1;
  std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
  sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  int64_t n = 0;
  for (short s : samples) n += s == 32767 || s == -32768;
  return n;
}

// Ten drums of a loud sound struck together: the mix clips.
std::string LoudPattern(const ProgramFolder& folder) {
  KtbBuilder pattern = KtbBuilder::NewLayout();
  for (int drum = 0; drum < 10; ++drum) {
    const std::string name = "Samples\\loud" + std::to_string(drum) + ".wav";
    folder.WriteFile("Samples/loud" + std::to_string(drum) + ".wav",
                     testing::WavBytes(testing::TestSignal(44100, 1, 8820, 1, 0.95)));
    pattern.Sample(2 * drum, name).Hits(drum, {100, 600, 1100});
  }
  return pattern.Build();
}

// The log's clipping line: count, samples, share, file.
std::regex ClippingLine() {
  return std::regex("\n\nWarnings:\n- Clipping: ([0-9]+) of ([0-9]+) samples \\(([0-9.]+)%\\) in "
                    "([^\n]*) were too loud for 16 bits and were cut off\n$");
}

TEST(SummaryTest, ClippingIsCountedAndShared) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", MonoWavConfig());
  const std::string path = folder.WriteFile("loud.ktb", LoudPattern(folder));
  const ProgramRun run = folder.Run({path, "2"});
  ASSERT_EQ(run.exit_code, 0);

  // The log holds the line whole (the screen cuts it to one row).
  const std::string log = folder.Log();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, ClippingLine())) << log.substr(log.rfind("Created"));
  const int64_t clipped = std::stoll(m[1]);
  const std::string output = m[4];
  EXPECT_GT(clipped, 0);
  // Read independently: every clipped sample sits at the edge of the range.
  EXPECT_EQ(clipped, FullScaleSamples(output));
  EXPECT_NEAR(std::stod(m[3]), 100.0 * clipped / std::stod(m[2]), 0.01);
  EXPECT_NE(run.out.find("\n- Clipping: " + std::string(m[1]) + " of "), std::string::npos);
}

// The largest magnitude in a file as sox reads it (0 to 1).
double SoxPeak(const std::string& path) {
  FILE* stat = popen(("sox '" + path + "' -n stat 2>&1").c_str(), "r");
  if (stat == nullptr) return -1;
  char line[256];
  double peak = -1;
  while (std::fgets(line, sizeof line, stat)) {
    double value = 0;
    if (std::sscanf(line, "Maximum amplitude: %lf", &value) == 1) peak = std::max(peak, value);
    if (std::sscanf(line, "Minimum amplitude: %lf", &value) == 1) peak = std::max(peak, -value);
  }
  pclose(stat);
  return peak;
}

// --normalize puts the loud mix's peak at -1 dBFS: nothing clips, and the
// closing lines give the scale; --gain scales by the given decibels.
TEST(SummaryTest, NormalizeAndGainSetTheMixLevel) {
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", MonoWavConfig());
  KtbBuilder pattern = KtbBuilder::NewLayout();
  for (int drum = 0; drum < 10; ++drum) {
    folder.WriteFile("Samples/loud" + std::to_string(drum) + ".wav",
                     testing::WavBytes(testing::TestSignal(44100, 1, 8820, 1, 0.95)));
    pattern.Sample(2 * drum, "Samples\\loud" + std::to_string(drum) + ".wav").Hits(drum, {100, 600});
  }
  const std::string path = folder.WriteFile("loud.ktb", pattern.Build());
  auto output_of = [&](const ProgramRun& run) {
    std::smatch m;
    return std::regex_search(run.out, m, std::regex("\nCreated\n([^\n]*)\n")) ? std::string(m[1]) : "";
  };

  const ProgramRun normalized = folder.Run({"--normalize", path, "2"});
  const std::string out = output_of(normalized);
  ASSERT_NE(out, "") << normalized.out;
  EXPECT_NEAR(20 * std::log10(SoxPeak(out)), -1.0, 0.1);
  EXPECT_NE(normalized.out.find("\n\nThe mix was scaled by -"), std::string::npos) << normalized.out;
  EXPECT_EQ(normalized.out.find("Clipping"), std::string::npos);
  std::remove(out.c_str());

  const ProgramRun plain = folder.Run({path, "2"});
  const std::string plain_out = output_of(plain);
  ASSERT_NE(plain_out, "");
  const double plain_peak = SoxPeak(plain_out);
  std::remove(plain_out.c_str());
  const ProgramRun quieter = folder.Run({"--gain", "-20", path, "2"});
  const std::string quieter_out = output_of(quieter);
  ASSERT_NE(quieter_out, "");
  // The plain mix clips at full scale; a tenth of the sum stays below it.
  EXPECT_NEAR(plain_peak, 1.0, 0.001);
  EXPECT_LT(SoxPeak(quieter_out), 0.7);
  EXPECT_NE(quieter.out.find("\n\nThe mix was scaled by -20.00 dB."), std::string::npos) << quieter.out;
}

// FLAC and Ogg Vorbis are made from the same 16-bit values as the WAV, so
// they report the WAV's count; the FLAC, read by sox, shows it.
TEST(SummaryTest, FlacAndOggCountTheWavsClipping) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", MonoWavConfig());
  const std::string path = folder.WriteFile("loud.ktb", LoudPattern(folder));
  std::vector<int64_t> counts;
  for (const char* format : {"2", "4", "5"}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(folder.Run({path, format}).exit_code, 0);
    const std::string log = folder.Log();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, ClippingLine())) << log.substr(log.rfind("Created"));
    counts.push_back(std::stoll(m[1]));
    if (std::string(format) == "4") {
      testing::Pcm16 flac;
      std::string error;
      ASSERT_TRUE(testing::DecodeWithSox(m[4], &flac, &error)) << error;
      EXPECT_EQ(std::count_if(flac.samples.begin(), flac.samples.end(),
                              [](int16_t s) { return s == 32767 || s == -32768; }),
                counts.back());
    }
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts, (std::vector<int64_t>(3, counts[0])));
}

std::string SilentPattern() {
  return KtbBuilder::NewLayout()
      .Sample(0, "Samples\\gone.wav")
      .Sample(2, "Samples\\also gone.wav")
      .Hits(0, {100, 200})
      .Hits(1, {300})
      .Build();
}

TEST(SummaryTest, AnAllSilentRunSaysSoAfterTheClosingLines) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", MonoWavConfig());
  const std::string path = folder.WriteFile("song.ktb", SilentPattern());
  const ProgramRun run = folder.Run({path, "2"});
  ASSERT_EQ(run.exit_code, 0);
  const size_t created = run.out.rfind("\nCreated\n");
  ASSERT_NE(created, std::string::npos) << run.out;
  const std::string tail = run.out.substr(created);
  EXPECT_NE(tail.find("..hopefully\n\nWarnings (all of them are in ktblog.txt):\n"
                      "- Every drum is silent: none of the pattern's 3 hits could be placed\n"
                      "- No sample was found in the home folder " + folder.dir() + ": "),
            std::string::npos)
      << tail;
  EXPECT_NE(tail.find("\n- Drum 1: sample \"Samples\\gone.wav\" cannot be read"), std::string::npos)
      << tail;
  EXPECT_NE(tail.find("- Drum 2: sample \"Samples\\also gone.wav\" cannot be read"), std::string::npos)
      << tail;
  const std::string log = folder.Log();
  EXPECT_NE(log.find("\n\nWarnings:\n- Every drum is silent"), std::string::npos) << log;
  // Plain lines have no rows to fit: each warning as whole as in the log.
  for (size_t at = tail.find("\n- "); at != std::string::npos; at = tail.find("\n- ", at + 1)) {
    const std::string line = tail.substr(at, tail.find('\n', at + 1) - at + 1);
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_NE(log.find("\n- Drum 2: sample \"Samples\\also gone.wav\" cannot be read (tried " + folder.dir() +
                     "Samples/also gone.wav): "),
            std::string::npos)
      << log;
}

// What a user sees at the end in a real terminal (tmux): the summary, below
// the closing lines, not erased by any status.
TEST(SummaryTest, StaysOnARealTerminalScreen) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", MonoWavConfig());
  folder.WriteFile("song.ktb", SilentPattern());
  const testing::TmuxSession tmux(folder.Path("tmux.sock"), 80, 24,
                                  "cd '" + folder.dir() + "' && ./tamboro song.ktb 2; echo RUN-ENDED; sleep 60");
  ASSERT_TRUE(tmux.started());
  const std::string screen = tmux.WaitFor("RUN-ENDED");
  ASSERT_NE(screen.find("RUN-ENDED"), std::string::npos) << screen;
  const size_t created = screen.find("Created");
  const size_t summary = screen.find("Warnings (all of them are in ktblog.txt):");
  ASSERT_NE(created, std::string::npos) << screen;
  ASSERT_NE(summary, std::string::npos) << screen;
  EXPECT_LT(created, summary) << screen;
  EXPECT_NE(screen.find("- Every drum is silent: none of the pattern's 3 hits could be placed"),
            std::string::npos)
      << screen;
}

// A terminal smaller than the display's 80 x 24 gets the plain lines; a
// larger one the full screen, where nothing wraps.
TEST(SummaryTest, TheDisplayFitsTheTerminal) {
  for (const auto& [columns, rows] : {std::pair{60, 20}, std::pair{120, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", MonoWavConfig());
    // A warning far longer than any row.
    const std::string long_name = "Samples\\" + std::string(150, 'n') + ".wav";
    folder.WriteFile("song.ktb", KtbBuilder::NewLayout().Sample(0, long_name).Hits(0, {100}).Build());
    const testing::TmuxSession tmux(folder.Path("tmux.sock"), columns, rows,
                                    "cd '" + folder.dir() + "' && ./tamboro song.ktb 2; echo RUN-ENDED; sleep 60");
    ASSERT_TRUE(tmux.started());
    const std::string screen = tmux.WaitFor("RUN-ENDED", 10000, /*join=*/true);
    ASSERT_NE(screen.find("RUN-ENDED"), std::string::npos) << screen;
    // Plain lines keep the warning whole (wrapped, and joined again by
    // -J); the full screen cuts it to its row.
    const bool plain = screen.find("; its hits are left out\n") != std::string::npos;
    EXPECT_EQ(plain, columns < 80) << screen;
    if (columns >= 80) {
      // -J joins wrapped lines: a line longer than the width wrapped.
      size_t start_of_line = 0;
      for (size_t end = screen.find('\n'); end != std::string::npos; end = screen.find('\n', start_of_line)) {
        EXPECT_LE(end - start_of_line, static_cast<size_t>(columns)) << screen.substr(start_of_line, end - start_of_line);
        start_of_line = end + 1;
      }
    }
  }
}

}  // namespace
}  // namespace tamboro
