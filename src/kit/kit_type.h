#pragma once
// The kits Thumpbox recorded old five-drum patterns with, and all they
// change: which sample of the file each drum plays, which balance each of
// the five tracks takes, and what the run says about them. The
// configuration's kit map and the drum-type argument name a kit by number;
// their readers hand the number on, and this is the one place that knows
// what it means. New-layout patterns name every drum's samples and balance
// in drum order, whatever the kit.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pattern/drum_order.h"
#include "pattern/drums.h"

namespace tamboro {

enum class KitType : uint8_t {
  k360 = 0,     // the 360 kit
  kPs2Ps3 = 1,  // the PS2/PS3 kit
};

// The kit of a run when nothing names one.
inline constexpr KitType kDefaultKit = KitType::k360;

// The kit a number names (the kit map's digit, the drum-type argument): 0
// the 360 kit, 1 the PS2/PS3 kit; none for any other number.
std::optional<KitType> KitNamed(int number);

// As KitNamed, the default kit for a number that names none.
KitType KitOrDefault(int number);

// "360" or "PS2/PS3".
std::string_view KitName(KitType kit);

// The order of an old-layout pattern's samples recorded with `kit`; the
// configuration's kit map gives its first five balances in the same order.
OldDrumOrder KitDrumOrder(KitType kit);

// Pan map entry i takes the balance of entry channels[i].
using PanChannels = std::array<int, kMaxDrums>;

// What the kit settles for one run.
struct KitChoice {
  KitType kit = kDefaultKit;      // orders an old pattern's samples
  bool argument_invalid = false;  // the drum-type argument names no kit: the run stops
  PanChannels pan_channels{};
  std::string config_note;        // console, after the status area is cleared; "" for none
  std::string argument_log;       // the drum-type argument's log lines; "" without one
};

// Why a drum-type argument that names no kit stops the run:
// Drumtype "5" is neither 0 (360) nor 1 (PS2/PS3)
std::string DrumTypeProblem(std::string_view argument);

// From the layout, the configuration's kit map digit (none when the file
// gives none) and the drum-type argument's number (none without one):
// - the kit: the argument's, else the kit map's, else kDefaultKit;
// - the pan channels: each track its own balance for the new layout; for
//   the old layout, the kit map's order when no argument is given, else
//   1, 3, 2, 0, 4 (also when the file names no kit);
// - the console note "Map for PS3Kit(only matters for old KTBs)" (or
//   360Kit) for the kit map, old layout and no argument only;
// - the log's "Map for PS3Kit", "Map for 360Kit" or "INVALID ARGUMENT" for
//   the argument.
KitChoice ChooseKit(bool new_layout, std::optional<int> kit_map, std::optional<int> drum_type_argument);

}  // namespace tamboro
