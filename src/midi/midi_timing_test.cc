/*
 * Tests MidiTiming in three ways. It checks the division chosen for a range of tempos and that
 * every converted time reads back within half a millisecond. It also checks the messages for
 * tempos a file cannot hold.
 */
#include "midi/midi_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamboro {
namespace {

TEST(MidiTimingTest, DivisionKeepsTicksAtMostAMillisecond) {
  struct Case {
    double bpm;
    uint32_t micros;
    int ticks;
  };
  // 60 BPM is 1000000 us a quarter and needs 1000 ticks of at most 1000 us each, so the division
  // rises above 960; at 62.5 BPM, 960000 us needs exactly 960; at 3.6 BPM, 16666667 us needs
  // 16667.
  const Case cases[] = {
      {120, 500000, 960},    {200, 300000, 960},  {60, 1000000, 1000},
      {62.5, 960000, 960},   {40, 1500000, 1500}, {174, 344828, 960},
      {3.6, 16666667, 16667},
  };
  for (const Case& c : cases) {
    MidiTiming timing;
    std::string error;
    ASSERT_TRUE(TimingForTempo(c.bpm, &timing, &error)) << c.bpm << ": " << error;
    EXPECT_EQ(timing.micros_per_quarter, c.micros) << c.bpm;
    EXPECT_EQ(timing.ticks_per_quarter, c.ticks) << c.bpm;
  }
}

// Every millisecond of a minute, and some of six hours later, at tempos
// either side of where the division grows: the tick read back as a reader
// would (ticks * tempo / division) lies within 0.5 ms.
TEST(MidiTimingTest, EveryTimeLandsWithinHalfAMillisecond) {
  for (double bpm : {3.6, 40.0, 59.9, 60.0, 61.0, 97.3, 120.0, 174.0, 200.0, 999.0}) {
    MidiTiming timing;
    std::string error;
    ASSERT_TRUE(TimingForTempo(bpm, &timing, &error)) << error;
    double worst = 0;
    auto check = [&](uint64_t ms) {
      // Reads the tick back in long double, as a file reader would, so the check measures TickAt's
      // rounding and not this test's arithmetic.
      const long double back = static_cast<long double>(TickAt(timing, ms)) *
                               timing.micros_per_quarter / timing.ticks_per_quarter / 1000;
      worst = std::max(worst, static_cast<double>(std::fabs(back - ms)));
    };
    for (uint64_t ms = 0; ms < 60000; ++ms) check(ms);
    // The last minute before six hours, in steps of 7 ms, to reach large tick counts.
    for (uint64_t ms = 21540000; ms < 21600000; ms += 7) check(ms);
    // The 1e-9 allows only for the floating point of the read-back.
    EXPECT_LE(worst, kLargestNoteShiftMs + 1e-9) << bpm << " BPM";
  }
}

TEST(MidiTimingTest, TemposAFileCannotHoldAreRefused) {
  struct Case {
    double bpm;
    const char* error;
  };
  // 3.5 BPM needs 17142857 us a quarter, above the 24-bit largest of 16777215; the slowest tempo
  // is 60e6 / 16777215, about 3.57628 BPM.
  const Case cases[] = {
      {0, "the tempo must be a positive number of beats per minute, not 0"},
      {-90, "the tempo must be a positive number of beats per minute, not -90"},
      {std::numeric_limits<double>::quiet_NaN(),
       "the tempo must be a positive number of beats per minute, not nan"},
      {3.5, "a tempo of 3.5 BPM is too slow for a MIDI file (the slowest is 3.57628 BPM)"},
  };
  for (const Case& c : cases) {
    MidiTiming timing;
    std::string error;
    EXPECT_FALSE(TimingForTempo(c.bpm, &timing, &error)) << c.bpm;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace tamboro
