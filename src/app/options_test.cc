#include "app/options.h"

#include <gtest/gtest.h>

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
