#include "settings/overrides.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace tamboro {
namespace {

TEST(ParseLeadingIntTest, ReadsLikeAtoiAndClamps) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"2", 2},         {"  -3", -3},     {"\t+4", 4},     {"3mp", 3},    {"mp3", 0},
      {"", 0},          {"-", 0},         {" +-1", 0},     {"007", 7},
      {"99999999999999999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN},
      {"2147483647", INT_MAX},              {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

// The five words are new; every other text is read as a number, as before.
TEST(ParseFormatArgumentTest, WordsInAnyCaseOtherwiseTheNumber) {
  struct Case {
    const char* text;
    int format;
  } cases[] = {
      {"mp3", 1},  {"WAV", 2},  {"aiff", 3},  {"AIFF", 3}, {"Flac", 4}, {"ogg", 5},   {"oGG", 5},
      {"2", 2},    {"5", 5},    {"2abc", 2},  {" 4", 4},   {"07", 7},   {"-1", -1},
      {"wave", 0}, {"aif", 0},  {"vorbis", 0}, {"ogg ", 0}, {" wav", 0}, {"mp3x", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFormatArgument(c.text), c.format) << '"' << c.text << '"';
}

// What a drum type means is the kit's rule; here only which argument gives what.
TEST(ReadOverridesTest, FormatWithTwoOrThreeArgumentsDrumTypeWithThree) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> format;
    std::optional<int> drum_type;
  } cases[] = {
      {{"song.ktb"}, std::nullopt, std::nullopt},
      {{"song.ktb", "7"}, 7, std::nullopt},      // passed on as it is
      {{"song.ktb", "flac"}, 4, std::nullopt},   // a format's word
      {{"song.ktb", "drums"}, 0, std::nullopt},  // no digits: ask
      {{"song.ktb", "3", "0"}, 3, 0},
      {{"song.ktb", "1", "ps3"}, 1, 0},
      {{"song.ktb", "1", "2"}, 1, 2},
      {{"song.ktb", "3", "0", "x"}, std::nullopt, std::nullopt},  // four: nothing overridden
  };
  for (const Case& c : cases) {
    const Overrides overrides = ReadOverrides(c.args);
    EXPECT_EQ(overrides.output_format, c.format) << c.args.size() << " args";
    EXPECT_EQ(overrides.drum_type, c.drum_type) << c.args.size() << " args";
  }
}

}  // namespace
}  // namespace tamboro
