#include "render/mix_length.h"

#include <gtest/gtest.h>

#include <optional>

namespace tamboro {
namespace {

// Where a repeat starts after the one before: the length as given, bars
// of four beats at the tempo, or without a length the end of the last bar
// holding a hit (a hit on a bar line opens that bar).
TEST(MixLengthTest, PerformanceSecondsFromALengthOrTheHits) {
  const auto shape = [](std::optional<MixLength> length, int repeat) {
    LengthShape s;
    s.length = length;
    s.repeat = repeat;
    return s;
  };
  const struct {
    const char* name;
    LengthShape shape;
    std::optional<double> bpm;
    std::optional<uint32_t> last_onset_ms;
    std::optional<double> seconds;
  } cases[] = {
      {"seconds need no tempo", shape(MixLength{12.5, false}, 1), std::nullopt, 3000, 12.5},
      {"bars at 120", shape(MixLength{8, true}, 1), 120, 3000, 16.0},
      {"half a bar at 90", shape(MixLength{0.5, true}, 1), 90, 3000, 4.0 / 3},
      {"bars without a tempo", shape(MixLength{8, true}, 1), std::nullopt, 3000, std::nullopt},
      {"the last hit's bar", shape(std::nullopt, 2), 120, 3999, 4.0},
      {"a hit on the bar line", shape(std::nullopt, 2), 120, 4000, 6.0},
      {"a hit at 0", shape(std::nullopt, 2), 120, 0, 2.0},
      {"no hits: one bar", shape(std::nullopt, 2), 60, std::nullopt, 4.0},
      {"the pattern's bars without a tempo", shape(std::nullopt, 2), std::nullopt, 3000, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<double> seconds = PerformanceSeconds(c.shape, c.bpm, c.last_onset_ms);
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.name;
    if (seconds) {
      EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.name;
    }
    EXPECT_EQ(c.shape.needs_tempo(), !c.shape.length || c.shape.length->in_bars) << c.name;
  }
  EXPECT_FALSE(LengthShape{}.asked());
  EXPECT_FALSE(LengthShape{}.needs_tempo());
}

TEST(MixLengthTest, FramesAndFolds) {
  EXPECT_EQ(FramesAt(4.0 / 3, 44100), 58800);
  EXPECT_EQ(FramesAt(0.01, 48000), 480);
  const struct {
    int64_t length, frames;
    int folds;
  } cases[] = {{100, 50, 0}, {100, 100, 0}, {100, 101, 1}, {100, 200, 1}, {100, 201, 2}, {1, 1 << 20, 20}};
  for (const auto& c : cases) EXPECT_EQ(FoldsToCover(c.length, c.frames), c.folds) << c.length << " " << c.frames;
}

}  // namespace
}  // namespace tamboro
