#include "pattern/tempo_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tamboro {
namespace {

// A groove: per drum, its sixteenths (0-15) within a 4/4 bar.
using Groove = std::vector<std::vector<int>>;

const Groove kBoomBap = {{0, 7, 10}, {4, 12}, {0, 2, 4, 6, 8, 10, 12, 14}};
const Groove kHouse = {{0, 4, 8, 12}, {4, 12}, {2, 6, 10, 14},
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const Groove kTwoStep = {{0, 10}, {4, 12}, {0, 2, 4, 6, 8, 10, 12, 14}};
const Groove kRock = {{0, 8}, {4, 12}, {0, 2, 4, 6, 8, 10, 12, 14}};

struct Played {
  double bpm;
  const Groove* groove;
  int bars = 8;
  double swing = 0.0;  // share of a sixteenth the off-beat eighths come late
  int strays = 0;      // hits at random times
  int spread_ms = 0;   // each hit off by up to this much, as played by hand
};

// Whole-millisecond hit times, as a pattern records them.
std::vector<uint32_t> Play(const Played& p) {
  const double sixteenth = 60000.0 / p.bpm / 4;
  std::mt19937 random(7);
  std::vector<uint32_t> times;
  for (int bar = 0; bar < p.bars; ++bar) {
    for (const std::vector<int>& drum : *p.groove) {
      for (int step : drum) {
        double t = (bar * 16 + step) * sixteenth;
        if (step % 4 == 2) t += 2 * p.swing * sixteenth;
        if (p.spread_ms > 0) t += static_cast<int>(random() % (2 * p.spread_ms + 1)) - p.spread_ms;
        times.push_back(static_cast<uint32_t>(std::lround(std::max(0.0, t))));
      }
    }
  }
  const uint32_t length = static_cast<uint32_t>(p.bars * 16 * sixteenth);
  for (int i = 0; i < p.strays; ++i) times.push_back(random() % length);
  return times;
}

struct TempoCase {
  const char* name;
  Played played;
};

TEST(TempoEstimateTest, FindsTheTempoOfPlayedGroovesWithinOneBpm) {
  const TempoCase cases[] = {
      {"boom bap 90", {90, &kBoomBap}},
      {"boom bap 90, swung, stray hits", {90, &kBoomBap, 8, 0.15, 5}},
      {"house 120", {120, &kHouse}},
      {"house 120, swung, stray hits, by hand", {120, &kHouse, 8, 0.1, 5, 3}},
      {"two-step 174", {174, &kTwoStep}},
      {"two-step 174, swung, stray hits", {174, &kTwoStep, 8, 0.1, 4}},
      {"rock 100, by hand", {100, &kRock, 8, 0.0, 3, 3}},
      {"rock 133.3 (not a whole number)", {133.3, &kRock, 8, 0.0, 0, 2}},
  };
  for (const TempoCase& c : cases) {
    const std::optional<double> bpm = EstimateTempo(Play(c.played));
    ASSERT_TRUE(bpm) << c.name;
    EXPECT_NEAR(*bpm, c.played.bpm, 1.0) << c.name;
  }
}

// A groove that reads as well at half or double speed (the half bar repeats
// the whole, or the tempo lies near the range's ends) may be heard at the
// other speed; the beat length is still found to the same precision.
TEST(TempoEstimateTest, HalfTimeReadingsKeepThePrecision) {
  const TempoCase cases[] = {
      {"rock 60, swung", {60, &kRock, 8, 0.15, 2}},
      {"rock 200, stray hits", {200, &kRock, 8, 0.0, 5}},
      {"two-step 174, long, by hand", {174, &kTwoStep, 32, 0.0, 3, 3}},
  };
  for (const TempoCase& c : cases) {
    const std::optional<double> bpm = EstimateTempo(Play(c.played));
    ASSERT_TRUE(bpm) << c.name;
    const double octave = *bpm > c.played.bpm * 1.5 ? 2.0 : *bpm < c.played.bpm / 1.5 ? 0.5 : 1.0;
    EXPECT_NEAR(*bpm / octave, c.played.bpm, 1.0) << c.name;
  }
}

TEST(TempoEstimateTest, TooFewOrTooDistantOnsetsGiveNone) {
  struct Case {
    const char* name;
    std::vector<uint32_t> onsets;
  };
  const Case cases[] = {
      {"no hits", {}},
      {"three hits", {0, 500, 1000}},
      {"five hits, two onsets (within 10 ms)", {0, 4, 9, 500, 505}},
      {"hits a minute apart", {0, 60000, 120000, 180000, 240000}},
  };
  for (const Case& c : cases) EXPECT_FALSE(EstimateTempo(c.onsets)) << c.name;
}

TEST(TempoEstimateTest, StepsOnATempoOutsideTheRangeFoldIntoIt) {
  // Quarters at 240 BPM read as half notes at 120; half-second gaps between
  // onsets never give more than 200 nor less than 60.
  std::vector<uint32_t> fast;
  for (uint32_t t = 0; t < 16000; t += 250) fast.push_back(t);
  const std::optional<double> bpm = EstimateTempo(fast);
  ASSERT_TRUE(bpm);
  EXPECT_NEAR(*bpm, 120.0, 1.0);
}

// A steady pulse of quarter notes at the range's ends and just past them:
// within [60, 200] the tempo comes back as played; a pulse outside comes
// back at double or half speed, inside the range.
TEST(TempoEstimateTest, ThePulseAtTheRangesEdges) {
  const struct {
    double played;
    double found;
  } cases[] = {
      {60.0, 60.0},     // the slowest, not doubled
      {200.0, 200.0},   // the fastest, not halved
      {60.1, 60.1},
      {199.9, 199.9},
      {59.9, 119.8},    // just slower: two beats make one
      {200.1, 100.05},  // just faster: halved
      {30.0, 60.0},
      {400.0, 200.0},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> pulse;
    for (int beat = 0; beat < 32; ++beat) {
      pulse.push_back(static_cast<uint32_t>(std::lround(beat * 60000.0 / c.played)));
    }
    const std::optional<double> bpm = EstimateTempo(pulse);
    ASSERT_TRUE(bpm) << c.played;
    EXPECT_NEAR(*bpm, c.found, 0.01) << c.played;
    EXPECT_GE(*bpm, kSlowestEstimateBpm) << c.played;
    EXPECT_LE(*bpm, kFastestEstimateBpm) << c.played;
  }
}

// Four distinct onsets are the fewest that give a tempo; hits up to 10 ms
// apart are one onset.
TEST(TempoEstimateTest, FourDistinctOnsetsAreTheFewest) {
  EXPECT_NEAR(EstimateTempo({0, 500, 1000, 1500}).value_or(0), 120.0, 0.01);
  EXPECT_TRUE(EstimateTempo({0, 11, 500, 1000}));
  EXPECT_FALSE(EstimateTempo({0, 10, 500, 1000}));
}

TEST(TempoEstimateTest, OnsetsLeaveOutTheHitsOfASteeringDrum) {
  PatternHeader header{true, kNewLayoutDrums, 0, 0};
  PatternBody body;
  body.hits[0] = {0, 500};
  body.hits[4] = {100, 200};  // drum 5 steers: its times open windows
  body.hits[9] = {300};       // drum 10 does not: its hits sound
  body.secondary5 = 1;
  std::vector<uint32_t> onsets = PatternOnsets(header, body);
  std::sort(onsets.begin(), onsets.end());
  EXPECT_EQ(onsets, (std::vector<uint32_t>{0, 300, 500}));

  // The old layout has no secondaries, whatever the flag says, and no drums
  // past five.
  header = PatternHeader{false, kOldLayoutDrums, 0, 0};
  EXPECT_EQ(PatternOnsets(header, body), (std::vector<uint32_t>{0, 500, 100, 200}));
}

}  // namespace
}  // namespace tamboro
