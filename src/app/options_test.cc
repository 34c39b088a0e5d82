#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/output_format.h"

namespace tamboro {
namespace {

// Options come first; the first argument that is not one ends them, so the
// original forms mean what they always meant.
TEST(OptionsTest, OptionsComeFirstAndTheOriginalFormsStayAsTheyWere) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> rest;
    bool quiet, stems;
    std::string output;
  } cases[] = {
      {{"song.ktb", "2", "1"}, {"song.ktb", "2", "1"}, false, false, ""},
      {{"song.ktb", "-1"}, {"song.ktb", "-1"}, false, false, ""},  // a format of -1 stays one
      {{"song.ktb", "--stems"}, {"song.ktb", "--stems"}, false, false, ""},
      {{"-q", "--stems", "song.ktb", "2"}, {"song.ktb", "2"}, true, true, ""},
      {{"-o", "/music", "song.ktb"}, {"song.ktb"}, false, false, "/music"},
      {{"--output=/music/a.wav", "-q", "s.ktb"}, {"s.ktb"}, true, false, "/music/a.wav"},
      {{"-qo/x", "s.ktb"}, {"s.ktb"}, true, false, "/x"},
      {{"--", "-odd.ktb", "2"}, {"-odd.ktb", "2"}, false, false, ""},
      {{}, {}, false, false, ""},
  };
  for (const auto& c : cases) {
    ParsedArguments parsed;
    std::string error;
    ASSERT_TRUE(ParseArguments(c.args, &parsed, &error)) << error;
    EXPECT_EQ(parsed.rest, c.rest);
    EXPECT_EQ(parsed.options.quiet, c.quiet);
    EXPECT_EQ(parsed.options.stems, c.stems);
    EXPECT_EQ(parsed.options.output, c.output);
  }
}

TEST(OptionsTest, MistakesAreNamed) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--colour", "s.ktb"}, "unknown option --colour"},
      {{"-x", "s.ktb"}, "unknown option -x"},
      {{"-o"}, "option -o needs a value"},
      {{"--output"}, "option --output needs a value"},
      {{"--output="}, "option -o/--output needs a folder or a file name"},
      {{"--gain", "loud", "s.ktb"}, "option --gain takes decibels from -60 to 60, not \"loud\""},
      {{"--gain=100", "s.ktb"}, "option --gain takes decibels from -60 to 60, not \"100\""},
      {{"--gain=-3", "--normalize", "s.ktb"}, "options --normalize and --gain cannot go together: choose one"},
  };
  for (const auto& c : cases) {
    ParsedArguments parsed;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, &parsed, &error));
    EXPECT_EQ(error, c.error);
  }
}

// Each number's range, edges included, and its value when the option is
// absent: the tempo estimated, the mix not scaled, one conversion per core.
TEST(OptionsTest, NumbersAtTheEdgesOfTheirRangesAndTheirDefaults) {
  const std::string bpm_range = "option --bpm takes a tempo from 20 to 400, not ";
  const std::string gain_range = "option --gain takes decibels from -60 to 60, not ";
  const std::string jobs_range = "option -j/--jobs takes a number from 1 to 64, not ";
  const struct {
    std::vector<std::string> args;
    std::optional<double> bpm;
    std::optional<double> gain_db;
    int jobs;
    std::string error;  // empty: taken
  } cases[] = {
      {{}, std::nullopt, std::nullopt, 0, ""},
      {{"--bpm", "20"}, 20, std::nullopt, 0, ""},
      {{"--bpm=400"}, 400, std::nullopt, 0, ""},
      {{"--bpm", "19.99"}, std::nullopt, std::nullopt, 0, bpm_range + "\"19.99\""},
      {{"--bpm", "400.01"}, std::nullopt, std::nullopt, 0, bpm_range + "\"400.01\""},
      {{"--bpm", "nan"}, std::nullopt, std::nullopt, 0, bpm_range + "\"nan\""},
      {{"--gain", "-60"}, std::nullopt, -60, 0, ""},
      {{"--gain=60"}, std::nullopt, 60, 0, ""},
      {{"--gain", "-60.01"}, std::nullopt, std::nullopt, 0, gain_range + "\"-60.01\""},
      {{"--gain", "60.01"}, std::nullopt, std::nullopt, 0, gain_range + "\"60.01\""},
      {{"--gain", "nan"}, std::nullopt, std::nullopt, 0, gain_range + "\"nan\""},
      {{"-j", "1"}, std::nullopt, std::nullopt, 1, ""},
      {{"--jobs=64"}, std::nullopt, std::nullopt, 64, ""},
      {{"-j", "0"}, std::nullopt, std::nullopt, 0, jobs_range + "\"0\""},
      {{"-j65"}, std::nullopt, std::nullopt, 0, jobs_range + "\"65\""},
      {{"-j", "2.5"}, std::nullopt, std::nullopt, 0, jobs_range + "\"2.5\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    ParsedArguments parsed;
    std::string error;
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty()) << args[0];
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.bpm, c.bpm) << args[0];
    EXPECT_EQ(parsed.options.gain_db, c.gain_db) << args[0];
    EXPECT_EQ(parsed.options.jobs, c.jobs) << args[0];
    EXPECT_EQ(parsed.rest, std::vector<std::string>{"s.ktb"});
  }
}

// --loudness and its ceiling: their ranges, the ceiling's need of a
// target, and one level rule at a time.
TEST(OptionsTest, LoudnessTakesATargetAndACeiling) {
  const std::string target_range = "option --loudness takes LUFS from -40 to -5, not ";
  const std::string ceiling_range = "option --true-peak takes dBTP from -9 to 0, not ";
  const struct {
    std::vector<std::string> args;
    std::optional<double> lufs;
    std::optional<double> ceiling;
    std::string error;  // empty: taken
  } cases[] = {
      {{"--loudness", "-14"}, -14, std::nullopt, ""},
      {{"--loudness=-40", "--true-peak=0"}, -40, 0, ""},
      {{"--loudness", "-5", "--true-peak", "-9"}, -5, -9, ""},
      {{"--loudness", "-4.9"}, std::nullopt, std::nullopt, target_range + "\"-4.9\""},
      {{"--loudness", "-40.1"}, std::nullopt, std::nullopt, target_range + "\"-40.1\""},
      {{"--loudness", "loud"}, std::nullopt, std::nullopt, target_range + "\"loud\""},
      {{"--loudness", "-14", "--true-peak", "0.5"}, std::nullopt, std::nullopt, ceiling_range + "\"0.5\""},
      {{"--loudness", "-14", "--true-peak", "-9.5"}, std::nullopt, std::nullopt, ceiling_range + "\"-9.5\""},
      {{"--true-peak", "-1"}, std::nullopt, std::nullopt,
       "option --true-peak is the ceiling of --loudness: give one with --loudness"},
      {{"--loudness", "-14", "--normalize"}, std::nullopt, std::nullopt,
       "options --loudness and --normalize cannot go together: choose one"},
      {{"--gain", "3", "--loudness", "-14"}, std::nullopt, std::nullopt,
       "options --loudness and --gain cannot go together: choose one"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    ParsedArguments parsed;
    std::string error;
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty()) << args[0] << " " << args[1];
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.loudness_lufs, c.lufs);
    EXPECT_EQ(parsed.options.true_peak_db, c.ceiling);
  }
  const std::string help = HelpText("tamboro", "/h/ (from --home)");
  for (const char* option : {"--loudness LUFS", "--true-peak DB"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The help's format line is written by hand; it names every format of the
// table by its code and word.
TEST(OptionsTest, HelpNamesEveryFormat) {
  const std::string help = HelpText("tamboro", "/home/u/.local/share/tamboro/ (from the user's data folder)");
  for (const OutputFormat& format : OutputFormats()) {
    const std::string named = std::to_string(format.code) + " or " + std::string(format.word);
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

}  // namespace
}  // namespace tamboro
