/*
 * Checks that CalendarText keeps its fixed 25-character shape with English names, whatever the
 * local time zone.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tamboro {
namespace {

// Whatever the zone, English names and fixed widths: "Thu Dec 03 14:05:09 2026\n".
TEST(ClockTest, CalendarTextHasItsFixedShape) {
  constexpr std::time_t kAnHourIntoMarch2026 = 1772326800;
  const std::string text = CalendarText(kAnHourIntoMarch2026);
  ASSERT_EQ(text.size(), 25u) << text;
  EXPECT_NE(std::string("Sun Mon Tue Wed Thu Fri Sat").find(text.substr(0, 3)), std::string::npos) << text;
  // The zone can move the date back across the month's boundary, so either month passes.
  EXPECT_TRUE(text.substr(4, 3) == "Feb" || text.substr(4, 3) == "Mar") << text;
  // Day, hour, minute, second and year digits: the fixed widths put them at these offsets.
  for (size_t digit : {8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22, 23}) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[digit]))) << text;
  }
  EXPECT_EQ(text.substr(20, 4), "2026");
  EXPECT_EQ(text.back(), '\n');
  const std::tm local = LocalTime(kAnHourIntoMarch2026);
  // tm_year counts years from 1900.
  EXPECT_EQ(local.tm_year, 126);
  EXPECT_EQ(FormatLocalTime(kAnHourIntoMarch2026, "%Y"), "2026");
}

}  // namespace
}  // namespace tamboro
