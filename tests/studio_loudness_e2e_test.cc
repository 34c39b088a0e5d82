// The mix brought to a loudness, and the loudness said, as a second meter
// (ffmpeg's ebur128 filter) and sox read the files written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "demo_kit.h"
#include "demo_pattern.h"
#include "support/ffmpeg_meter.h"
#include "support/ktb_builder.h"
#include "support/missing_tool.h"
#include "support/program_folder.h"
#include "support/require_tool.h"

namespace tamboro {
namespace {

using testing::FfmpegLoudness;
using testing::KtbBuilder;

// How far the second meter may read from the first, and from a target.
constexpr double kLoudnessTolerance = 0.1;  // LU
constexpr double kPeakTolerance = 0.1;      // dB

std::string CreatedFile(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("\nCreated\n([^\n]*)\n")) ? std::string(m[1]) : "";
}

// "Loudness: -14.0 LUFS integrated, range 3.1 LU, true peak -1.0 dBTP"
struct SaidLoudness {
  double lufs = 0, range = 0, peak = 0;
};
std::optional<SaidLoudness> Said(const std::string& text) {
  std::smatch m;
  if (!std::regex_search(text, m,
                         std::regex("Loudness: (-?[0-9.]+) LUFS integrated, range ([0-9.]+) LU, true peak "
                                    "([-+][0-9.]+) dBTP"))) {
    return std::nullopt;
  }
  return SaidLoudness{std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
}

FfmpegLoudness Metered(const std::string& path) {
  FfmpegLoudness loudness;
  std::string error;
  if (!testing::MeterWithFfmpeg(path, &loudness, &error)) ADD_FAILURE() << error;
  return loudness;
}

// The largest sample of a file in dBFS, as sox's stats read it.
double SoxPeakDb(const std::string& path) {
  FILE* stats = popen(("sox '" + path + "' -n stats 2>&1").c_str(), "r");
  if (stats == nullptr) return 0;
  char line[256];
  double peak = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, stats)) found = found || std::sscanf(line, "Pk lev dB %lf", &peak) == 1;
  pclose(stats);
  EXPECT_TRUE(found) << "sox stats gave no peak for " << path;
  return peak;
}

// A value of the JSON as Python's own reader reads it: `expression` is
// Python over `d`, the parsed document, without single quotes.
std::string FromJson(const ProgramFolder& folder, const std::string& json, const std::string& expression) {
  const std::string file = folder.WriteFile("info.json", json);
  FILE* p = popen((std::string(testing::kPython) + " -c 'import json,sys; d=json.load(open(sys.argv[1])); print(" +
                   expression + ")' '" + file + "' 2>&1")
                      .c_str(),
                  "r");
  std::string out;
  char line[256];
  while (p != nullptr && std::fgets(line, sizeof line, p)) out += line;
  if (p != nullptr) pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The demo pattern and its synthesised kit: a drum mix of fifteen seconds
// (the last five silent) whose plain render reads about -17.4 LUFS with a
// true peak near -3.5 dBTP.
class StudioLoudnessE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::RequireTool("ffmpeg", "ffmpeg"));
    std::string error;
    ASSERT_TRUE(tools::WriteKitSamples(folder_.dir(), &error)) << error;
    pattern_ = folder_.WriteFile("demo.ktb", tools::DemoPattern().Build());
  }

  ProgramFolder folder_;
  std::string pattern_;
};

// Each level option: what the closing lines say is what the second meter
// reads in the file; a target is met within 0.1 LU, under its ceiling.
TEST_F(StudioLoudnessE2eTest, TheMixMeetsItsTargetAndTheClosingLinesSayWhatWasWritten) {
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  const struct {
    std::vector<std::string> options;
    const char* format;
    std::optional<double> target, ceiling;
  } cases[] = {
      {{"--loudness", "-16"}, "wav", -16, -1},
      {{"--loudness", "-20", "--true-peak", "-3", "--mono"}, "flac", -20, -3},
      {{"--loudness=-23", "--true-peak=0"}, "aiff", -23, 0},
      {{"--normalize"}, "wav", std::nullopt, std::nullopt},
      {{"--gain", "-6"}, "flac", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    std::string trace;
    for (const std::string& arg : args) trace += arg + " ";
    SCOPED_TRACE(trace + c.format);
    args.insert(args.end(), {"-q", pattern_, c.format});
    const ProgramRun run = folder_.Run(args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::string file = CreatedFile(run.out);
    ASSERT_NE(file, "") << run.out;
    const std::optional<SaidLoudness> said = Said(run.out);
    ASSERT_TRUE(said) << run.out;
    EXPECT_NE(folder_.Log().find("\nLoudness: "), std::string::npos);

    const FfmpegLoudness read = Metered(file);
    EXPECT_NEAR(said->lufs, read.integrated_lufs, kLoudnessTolerance);
    EXPECT_NEAR(said->peak, read.true_peak_dbtp, kPeakTolerance);
    if (c.target) {
      EXPECT_EQ(run.err, "");  // the target was met: no warning
      EXPECT_NEAR(read.integrated_lufs, *c.target, kLoudnessTolerance);
      EXPECT_LE(read.true_peak_dbtp, *c.ceiling + kPeakTolerance);
      EXPECT_LE(SoxPeakDb(file), *c.ceiling + 0.01);
      char in_effect[96];
      std::snprintf(in_effect, sizeof in_effect, "\nLoudness %.1f LUFS, true peak at most %+.1f dBTP\nThe mix measured ",
                    *c.target, *c.ceiling);
      EXPECT_NE(folder_.Log().find(in_effect), std::string::npos) << in_effect;
    }
    std::remove(file.c_str());
  }
  // Without a level option, the closing lines are as they always were.
  const ProgramRun plain = folder_.Run({"-q", pattern_, "wav"});
  EXPECT_EQ(plain.out.find("Loudness"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find("scaled"), std::string::npos) << plain.out;
}

// The demo peak-normalised reads about -15 LUFS: -10 LUFS would lift its
// true peak far over -1 dBTP. The gain stops at the ceiling, and the
// warning's figures are what the second meter reads.
TEST_F(StudioLoudnessE2eTest, ATargetTheCeilingForbidsIsMissedAndSaidByHowMuch) {
  const ProgramRun run = folder_.Run({"--loudness", "-10", "--true-peak", "-1", "-q", pattern_, "wav"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::smatch m;
  const std::regex missed("The mix reaches (-[0-9.]+) LUFS, ([0-9.]+) LU short of -10.0 LUFS: its true peak is "
                          "held at -1.0 dBTP");
  ASSERT_TRUE(std::regex_search(run.err, m, missed)) << run.err;
  const double reached = std::stod(m[1]);
  const double short_by = std::stod(m[2]);
  EXPECT_NEAR(reached + short_by, -10.0, 0.051);
  EXPECT_GT(short_by, 1.0);
  EXPECT_NE(folder_.Log().find(std::string("- ") + m[0].str()), std::string::npos) << "in the log's summary";

  const FfmpegLoudness read = Metered(CreatedFile(run.out));
  EXPECT_NEAR(read.true_peak_dbtp, -1.0, kPeakTolerance);
  EXPECT_NEAR(read.integrated_lufs, reached, kLoudnessTolerance);
}

// --info renders the mix in memory with the run's options and measures it:
// the same loudness the file of a real run has, and nothing written.
TEST_F(StudioLoudnessE2eTest, InfoMeasuresTheMixItWouldDeliverAndWritesNothing) {
  ASSERT_TRUE(testing::RequireTool(testing::kPython, "python3"));
  const std::vector<std::string> before = folder_.Files();
  const ProgramRun info = folder_.Run({"--info", pattern_});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.err, "");
  const std::optional<SaidLoudness> said = Said(info.out);
  ASSERT_TRUE(said) << info.out;
  EXPECT_EQ(folder_.Files(), before);

  const ProgramRun json = folder_.Run({"--json", "--loudness", "-18", "--true-peak", "-2", pattern_});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(FromJson(folder_, json.out,
                     R"(round(d["loudness"]["integrated_lufs"], 1), d["loudness"]["true_peak_dbtp"] <= -2, "mix_gain_db" in d)"),
            "-18.0 True True");

  const ProgramRun run = folder_.Run({"-q", pattern_, "wav"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const FfmpegLoudness read = Metered(CreatedFile(run.out));
  EXPECT_NEAR(said->lufs, read.integrated_lufs, kLoudnessTolerance);
  EXPECT_NEAR(said->peak, read.true_peak_dbtp, kPeakTolerance);
}

// A mix of nothing but a missing sample's hits is silent: no loudness to
// bring anywhere, none to say (never minus infinity); without the
// template there is no mix to measure.
TEST_F(StudioLoudnessE2eTest, ASilentMixHasNoLoudnessAndAMissingTemplateNoMix) {
  ASSERT_TRUE(testing::RequireTool(testing::kPython, "python3"));
  const std::string silent = folder_.WriteFile(
      "silent.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\gone.wav").Hits(0, {0, 500, 1000}).Build());
  const ProgramRun run = folder_.Run({"--loudness", "-14", "-q", silent, "wav"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("tamboro: The mix was not brought to -14.0 LUFS: it is silent\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("Loudness:"), std::string::npos) << run.out;

  EXPECT_NE(folder_.Run({"--info", silent}).out.find("\nLoudness: none: the mix is silent\n"), std::string::npos);
  EXPECT_EQ(FromJson(folder_, folder_.Run({"--json", silent}).out,
                     R"(d["loudness"]["integrated_lufs"], d["loudness"]["true_peak_dbtp"], d["loudness"]["range_lu"])"),
            "None None 0.0");

  ProgramFolder::Contents bare;
  bare.template_file = false;
  ProgramFolder no_template(bare);
  const std::string pattern = no_template.WriteFile("demo.ktb", tools::DemoPattern().Build());
  const ProgramRun info = no_template.Run({"--info", pattern});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_NE(info.out.find("\nLoudness: unknown: "), std::string::npos) << info.out;
}

// A batch's runs each say the loudness in their own logs.
TEST_F(StudioLoudnessE2eTest, EachRunOfABatchLogsItsLoudness) {
  folder_.WriteFile("other.ktb", tools::DemoPattern().Build());
  const ProgramRun run = folder_.Run({"--loudness", "-16", "-j", "2", pattern_, folder_.Path("other.ktb")});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  for (const char* log : {"ktblog-demo.txt", "ktblog-other.txt"}) {
    const std::optional<SaidLoudness> said = Said(folder_.ReadFile(log));
    ASSERT_TRUE(said) << log;
    EXPECT_NEAR(said->lufs, -16.0, 0.05) << log;
  }
}

}  // namespace
}  // namespace tamboro
