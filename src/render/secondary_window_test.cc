#include "render/secondary_window.h"

#include <gtest/gtest.h>

#include "render/played_hits.h"

#include <string>
#include <vector>

namespace tamboro {
namespace {

struct WindowCase {
  const char* name;
  std::vector<uint32_t> secondaries;
  std::vector<uint32_t> hits;
  std::string expected;  // per hit: 'S' secondary sample, 'O' own sample
};

TEST(SecondaryWindowTest, ChoosesSampleForEachHitInListOrder) {
  const WindowCase cases[] = {
      {"three times: windows 1000-2000 and 3000 on",
       {1000, 2000, 3000},
       {500, 1000, 1500, 2000, 2500, 3000, 3500, 399999, 400000, 400001},
       "OOSOOOSSOO"},
      {"single time: open up to 400000", {1000}, {999, 1000, 1001, 399999, 400000}, "OOSSO"},
      {"two times: strictly between", {1000, 2000}, {1000, 1500, 2000, 2500}, "OSOO"},
      {"first hit past several windows",
       {100, 200, 300, 400, 500, 600},
       {550, 650},
       "SO"},
      {"an earlier hit does not move the window back",
       {100, 200, 300, 400},
       {350, 150, 250, 350},
       "SOOS"},
      {"a hit between windows takes the next one's start as bound",
       {100, 200, 300, 400},
       {250, 350},
       "OS"},
      {"no secondaries: always own", {}, {0, 100, 500000}, "OOO"},
      {"hit at zero", {0, 100}, {0, 50}, "OS"},
  };
  for (const WindowCase& c : cases) {
    SecondaryWindow window(SecondaryWindows(c.secondaries));
    std::string got;
    for (uint32_t hit : c.hits) got += window.TakesSecondary(hit) ? 'S' : 'O';
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// Which drums' samples a secondaries drum's times choose, and whether its own
// hits are heard, for each on/off byte: the answers --info, --plot, the
// stems and the MIDI export take from the render.
TEST(SecondaryWindowTest, TheOnOffByteDecidesWindowsAndWhatIsHeard) {
  const std::vector<WindowSpan> drum5_windows = {{900, 1100}, {1400, kOpenWindowEnd}};
  struct Case {
    const char* name;
    bool new_layout;
    uint8_t on_off;
    std::vector<uint32_t> drum5_hits;
    std::vector<WindowSpan> windows;  // for drums 1 to 5
    std::string drum1;                // per hit: 'S' secondary, 'O' own
    std::string drum5;                // "" when it is not heard
  };
  const Case cases[] = {
      {"off", true, 0, {900, 1100, 1400}, {}, "OOOO", "OOO"},
      {"on: drum 5 steers", true, 1, {900, 1100, 1400}, drum5_windows, "OOSS", ""},
      {"2: windows, and drum 5 is heard", true, 2, {900, 1100, 1400}, drum5_windows, "OOSS", "OOO"},
      {"255 as 2", true, 255, {900, 1100, 1400}, drum5_windows, "OOSS", "OOO"},
      {"on without hits: no windows", true, 1, {}, {}, "OOOO", ""},
      {"old layout: no secondaries", false, 1, {900, 1100, 1400}, {}, "OOOO", "OOO"},
  };
  for (const Case& c : cases) {
    const PatternHeader header{c.new_layout, c.new_layout ? kNewLayoutDrums : kOldLayoutDrums, 0, 0};
    PatternBody body;
    body.secondary5 = c.on_off;
    body.secondary10 = c.on_off;
    body.hits[0] = {0, 500, 1000, 1500};
    body.hits[4] = c.drum5_hits;
    body.hits[5] = {1000};  // drum 6: drum 10 has no hits, so no windows
    const auto played = [&](int drum) {
      std::string got;
      for (const PlayedHit& hit : PlayedHits(header, body, drum)) got += hit.secondary ? 'S' : 'O';
      return got;
    };
    for (int drum : {1, 3, 5}) EXPECT_EQ(SecondaryWindowsFor(header, body, drum), c.windows) << c.name;
    EXPECT_TRUE(SecondaryWindowsFor(header, body, 6).empty()) << c.name;
    EXPECT_EQ(played(1), c.drum1) << c.name;
    EXPECT_EQ(played(5), c.drum5) << c.name;
    EXPECT_EQ(played(6), "O") << c.name;
  }
}

}  // namespace
}  // namespace tamboro
