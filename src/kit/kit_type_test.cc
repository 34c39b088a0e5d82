#include "kit/kit_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tamboro {
namespace {

constexpr std::optional<int> kNone = std::nullopt;
const std::string kPs3Note = "\nMap for PS3Kit(only matters for old KTBs)\n";
const std::string k360Note = "\nMap for 360Kit(only matters for old KTBs)\n";

// The five tracks' balances and the five samples' order of an old pattern,
// for every kit map and drum type; the new layout keeps drum order.
TEST(ChooseKitTest, LayoutKitMapAndDrumType) {
  struct Case {
    bool new_layout;
    std::optional<int> kit_map;
    std::optional<int> drum_type;
    PanChannels channels;
    OldDrumOrder order;
    std::string note;
    std::string log;
    bool invalid = false;
  } cases[] = {
      // Old layout, no drum type: the kit map orders balances and samples, and says so.
      {false, kNone, kNone, {1, 3, 2, 0, 4}, {3, 0, 2, 1, 4}, "", ""},
      {false, 0, kNone, {3, 0, 2, 1, 4}, {3, 0, 2, 1, 4}, k360Note, ""},
      {false, 1, kNone, {2, 3, 0, 1, 4}, {2, 3, 0, 1, 4}, kPs3Note, ""},
      // A drum type: the balances keep the start row, the samples follow the argument.
      {false, kNone, 1, {1, 3, 2, 0, 4}, {2, 3, 0, 1, 4}, "", "\nMap for PS3Kit\n"},
      {false, 1, 0, {1, 3, 2, 0, 4}, {3, 0, 2, 1, 4}, "", "\nMap for 360Kit\n"},
      {false, 0, 1, {1, 3, 2, 0, 4}, {2, 3, 0, 1, 4}, "", "\nMap for PS3Kit\n"},
      {false, 1, 1, {1, 3, 2, 0, 4}, {2, 3, 0, 1, 4}, "", "\nMap for PS3Kit\n"},
      // Any other drum type stops the run; the kit stays the kit map's.
      {false, 1, 5, {1, 3, 2, 0, 4}, {2, 3, 0, 1, 4}, "", "\nINVALID ARGUMENT\n", true},
      {false, kNone, -1, {1, 3, 2, 0, 4}, {3, 0, 2, 1, 4}, "", "\nINVALID ARGUMENT\n", true},
      // New layout: each track its own balance, no kit map note; the argument is still logged.
      {true, 1, kNone, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 3, 0, 1, 4}, "", ""},
      {true, kNone, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 0, 2, 1, 4}, "", "\nMap for 360Kit\n"},
      {true, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 0, 2, 1, 4}, "", "\nINVALID ARGUMENT\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.new_layout ? "new" : "old") + " layout, kit map " +
                 (c.kit_map ? std::to_string(*c.kit_map) : "-") + ", drum type " +
                 (c.drum_type ? std::to_string(*c.drum_type) : "-"));
    const KitChoice choice = ChooseKit(c.new_layout, c.kit_map, c.drum_type);
    EXPECT_EQ(choice.pan_channels, c.channels);
    EXPECT_EQ(KitDrumOrder(choice.kit), c.order);
    EXPECT_EQ(choice.config_note, c.note);
    EXPECT_EQ(choice.argument_log, c.log);
    EXPECT_EQ(choice.argument_invalid, c.invalid);
  }
}

TEST(KitTypeTest, NumbersAndNames) {
  EXPECT_EQ(KitNamed(0), KitType::k360);
  EXPECT_EQ(KitNamed(1), KitType::kPs2Ps3);
  EXPECT_EQ(KitNamed(2), std::nullopt);
  EXPECT_EQ(KitOrDefault(7), kDefaultKit);
  EXPECT_EQ(KitName(KitType::k360), "360");
  EXPECT_EQ(KitName(KitType::kPs2Ps3), "PS2/PS3");
  EXPECT_EQ(DrumTypeProblem("5"), "Drumtype \"5\" is neither 0 (360) nor 1 (PS2/PS3)");
}

}  // namespace
}  // namespace tamboro
