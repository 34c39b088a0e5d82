/*
 * Tests the command-line number readers against fixed cases and a randomised comparison.
 * ParseSeconds is checked against the sound tool's rounding and against frame counts, and its
 * exact fraction path against strtod. LeadingDecimal is checked for reading only a prefix, and
 * ParseFactor for taking only plain decimals.
 */
#include "audio/time_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace tamboro {
namespace {

TEST(TimeTextTest, SecondsBecomeFramesByTheSoundToolsRule) {
  const struct {
    const char* text;
    int64_t frames;
  } cases[] = {
      {"0.001000", 44},     {"0.005000", 221},  // 220.5 rounds up
      {"1.234000", 54419},  {"5.000000", 220500}, {"0", 0}, {"3", 132300}, {".5", 22050},
      {"2.", 88200},        {"99999999999999999999999", int64_t{1} << 52},
      // Halfway cases as the real sound tool trims them (measured): the
      // double sum decides, not the exact half.
      {"0.565000", 24916},  {"1.005000", 44321}, {"6.565000", 289517}, {"7.005000", 308921},
      {"2.135000", 94154},
      // A count of frames, whatever the rate.
      {"0s", 0},            {"1200s", 1200},    {"44100s", 44100},  {"007s", 7},
      {"99999999999999999999999s", int64_t{1} << 52},
  };
  for (const auto& c : cases) {
    // Starts at -1, so a case that leaves frames unset fails on its value.
    int64_t frames = -1;
    EXPECT_TRUE(ParseSeconds(c.text, 44100, &frames)) << c.text;
    EXPECT_EQ(frames, c.frames) << c.text;
  }
  // A count with "s" ignores the rate: 1200s stays 1200 frames at every rate.
  for (int rate : {8000, 48000, 96000}) {
    int64_t frames = -1;
    EXPECT_TRUE(ParseSeconds("1200s", rate, &frames));
    EXPECT_EQ(frames, 1200) << rate;
  }
  // Signs, exponents, spaces, hex, fractional or trailing-text frame counts and a capital S are
  // all refused.
  for (const char* bad : {"", "-1", "1e3", "abc", "1.2.3", " 1", ".", "0x10", "s", "1.5s", ".5s",
                          "-3s", "12ss", "12 s", "1200S", "12s3"}) {
    int64_t frames;
    EXPECT_FALSE(ParseSeconds(bad, 44100, &frames)) << bad;
  }
}

// The fraction is read without strtod where its digits allow: the frames
// stay those of the rule with strtod, for any digits and rate.
TEST(TimeTextTest, FractionsReadAsStrtodReadsThem) {
  std::mt19937_64 random(24);
  for (int i = 0; i < 100000; ++i) {
    const int64_t whole = static_cast<int64_t>(random() % 100000);
    // Zero to 18 fraction digits, so both the exact path (15 or fewer) and the strtod path (16 to
    // 18) run; zero digits gives a text such as "42.".
    const int digits = static_cast<int>(random() % 19);
    std::string fraction_digits;
    for (int d = 0; d < digits; ++d) fraction_digits += static_cast<char>('0' + random() % 10);
    const std::string text = std::to_string(whole) + "." + fraction_digits;
    for (int rate : {22050, 44100, 48000, 192000}) {
      const double fraction = std::strtod(("0." + fraction_digits).c_str(), nullptr);
      // The expected frames by the rule itself: whole seconds' frames plus rate x fraction + 0.5,
      // summed in doubles and truncated, with strtod reading the fraction.
      const auto want = static_cast<int64_t>(static_cast<double>(whole * rate) + (rate * fraction + 0.5));
      int64_t frames = -1;
      ASSERT_TRUE(ParseSeconds(text, rate, &frames)) << text;
      ASSERT_EQ(frames, want) << text << " at " << rate;
    }
  }
}

TEST(TimeTextTest, LeadingDecimalReadsWhatABalanceTestReads) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"0.0", 0},  {"-0.25", -0.25}, {"1", 1},   {"-1.0", -1}, {"-", 0},
               {".", 0},    {"-.", 0},        {"", 0},    {".5", .5},   {"0.5x", .5},
               {"1-2", 1},  {"abc", 0},       {"--1", 0}, {"1e5", 1}};
  // "1e5" reads as 1, since an exponent is not part of the prefix.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

TEST(TimeTextTest, FactorsAreWholeNumbers) {
  double v = 0;
  for (const char* good : {"1", "0", ".5", ".7", ".60", "-2", "1e-1"}) EXPECT_TRUE(ParseFactor(good, &v)) << good;
  // ".60" must read as .6: trailing zeros change nothing.
  EXPECT_TRUE(ParseFactor(".60", &v));
  EXPECT_DOUBLE_EQ(v, .6);
  // "inf", "nan" and "0x1" are taken by strtod but refused by the character check; "1e999"
  // overflows and sets ERANGE.
  for (const char* bad : {"", "x", "1x", "0x1", "inf", "nan", " 1", "1e999"}) EXPECT_FALSE(ParseFactor(bad, &v)) << bad;
}

}  // namespace
}  // namespace tamboro
