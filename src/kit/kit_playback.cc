#include "kit/kit_playback.h"

#include <algorithm>

namespace tamboro {
namespace {

// A group number no kit reads as its own: Hydrogen counts from 0, SFZ's
// are small positive numbers.
constexpr int kHatChokeGroup = -1000;
constexpr int kClosedHat = 42, kPedalHat = 44, kOpenHat = 46;

}  // namespace

void GiveHatsAChokeGroup(DrumKit& kit) {
  const bool grouped = std::any_of(kit.instruments.begin(), kit.instruments.end(), [](const KitInstrument& i) {
    return i.choke_group.has_value() || i.choked_by.has_value();
  });
  if (grouped) return;
  for (KitInstrument& instrument : kit.instruments) {
    const std::optional<int> role = InstrumentRole(instrument);
    if (role == kClosedHat || role == kPedalHat || role == kOpenHat) {
      instrument.choke_group = kHatChokeGroup;
      instrument.choked_by = kHatChokeGroup;
    }
  }
}

}  // namespace tamboro
