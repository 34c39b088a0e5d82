/*
 * Tests the command-line readers. ParseLeadingInt is checked on atoi-like input with clamping, and
 * ParseFormatArgument on words in any case that fall back to numbers. ApplyOverrides is run on
 * Settings with one to four arguments, and the pan map StartPanMap returns is checked too.
 */
#include "settings/apply_overrides.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace tamboro {
namespace {

TEST(ParseLeadingIntTest, ReadsLikeAtoiAndClamps) {
  // Twenty-three nines clamp to INT_MAX or INT_MIN, and the exact limits come through unchanged. "
  // +-1" stops at the second sign and gives 0.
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
  // A word must match whole, so "ogg " and " wav" fall through to ParseLeadingInt and give 0. " 4"
  // gives 4 because numbers skip leading blanks, and "07" gives 7 although no format 7 exists.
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

TEST(ApplyOverridesTest, FormatWithTwoOrThreeArgumentsDrumTypeWithThree) {
  // Each case starts from kit_type 1 and format 2. A third argument of "ps3" reads as 0 and logs
  // the 360Kit map, "2" sets drum_type_error, and four arguments leave both settings as they were.
  struct Case {
    std::vector<std::string> args;
    int kit;
    int format;
    bool error;
    std::string log;
  } cases[] = {
      {{"song.ktb"}, 1, 2, false, ""},
      {{"song.ktb", "7"}, 1, 7, false, ""},    // passed on as it is
      {{"song.ktb", "flac"}, 1, 4, false, ""},  // a format's word
      {{"song.ktb", "drums"}, 1, 0, false, ""},  // no digits: ask
      {{"song.ktb", "3", "0"}, 0, 3, false, "\nMap for 360Kit\n"},
      {{"song.ktb", "1", "1"}, 1, 1, false, "\nMap for PS3Kit\n"},
      {{"song.ktb", "1", "ps3"}, 0, 1, false, "\nMap for 360Kit\n"},
      {{"song.ktb", "1", "2"}, 1, 1, true, "\nINVALID ARGUMENT\n"},
      {{"song.ktb", "3", "0", "x"}, 1, 2, false, ""},  // four: nothing overridden
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.kit_type = 1;  // as the configuration file left them
    settings.output_format = 2;
    std::ostringstream log;
    ApplyOverrides(c.args, settings, log);
    EXPECT_EQ(settings.kit_type, c.kit) << c.args.size() << " args";
    // 1 % size picks args[1] when there is a second argument and args[0] when there is only one,
    // so the message stays within the vector.
    EXPECT_EQ(settings.output_format, c.format) << c.args[1 % c.args.size()];
    EXPECT_EQ(settings.drum_type_error, c.error);
    EXPECT_EQ(log.str(), c.log);
    EXPECT_EQ(settings.pan_map[0].channel, 1);  // channels untouched
  }
}

TEST(StartPanMapTest, StartRow) {
  PanMap map = StartPanMap();
  const int channels[10] = {1, 3, 2, 0, 4, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(map[i].channel, channels[i]);
    EXPECT_EQ(map[i].pan_text, "0.0");
  }
}

}  // namespace
}  // namespace tamboro
