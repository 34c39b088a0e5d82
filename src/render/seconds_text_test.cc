// The millisecond text is the float formatter's, to the character, over
// every hit time a pattern may hold (and the reverse mode's shift on top).

#include "render/seconds_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>

#include "render/beat_placement.h"

namespace tamboro {
namespace {

TEST(SecondsTextTest, MillisecondsReadAsTheFloatFormatterPrintsThem) {
  for (uint64_t ms = 0; ms < 200000; ++ms) {
    ASSERT_EQ(MillisecondsText(ms), SecondsText(ms * 0.001)) << ms;
  }
  std::mt19937_64 random(13);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t hit = static_cast<uint32_t>(random());  // any 32-bit time
    ASSERT_EQ(MillisecondsText(hit), SecondsText(hit * 0.001)) << hit;
    ASSERT_EQ(MillisecondsText(uint64_t{hit} + kReverseShiftMs), SecondsText(hit * 0.001 + kReverseShiftSeconds))
        << hit;
  }
  EXPECT_EQ(MillisecondsText(1234), "1.234000");
  std::ostringstream huge;  // past the short buffer
  huge << std::fixed << std::setprecision(6) << 1e60;
  EXPECT_EQ(SecondsText(1e60), huge.str());
}

}  // namespace
}  // namespace tamboro
