#pragma once
// The drums of a pattern and their sample slots, counted as the user counts
// them: drums 1 to 5 (old layout) or 1 to 10 (new layout). In the new
// layout each drum has two slots, its sample and its secondary sample;
// drums 5 and 10 may be "secondaries" drums whose hits open the windows in
// which the other drums of their half play their secondary samples.
//
//   SampleSlot(true, 3, false) -> 4      SampleSlot(true, 3, true) -> 5
//   SecondariesDrumOf(7)       -> 10     SampleSlot(false, 3, false) -> 2

#include <array>

namespace tamboro {

inline constexpr int kOldLayoutDrums = 5;
inline constexpr int kNewLayoutDrums = 10;
inline constexpr int kMaxDrums = kNewLayoutDrums;
inline constexpr int kSampleSlots = 20;
inline constexpr int kSlotsPerNewDrum = 2;
inline constexpr std::array<int, 2> kSecondariesDrums = {5, 10};

// Drums a layout holds.
constexpr int DrumsOf(bool new_layout) { return new_layout ? kNewLayoutDrums : kOldLayoutDrums; }

// Sample slots a pattern of `drums` drums uses: two per drum in the new
// layout, at most kSampleSlots.
constexpr int SlotCount(bool new_layout, int drums) {
  const int slots = new_layout ? kSlotsPerNewDrum * drums : drums;
  return slots < kSampleSlots ? slots : kSampleSlots;
}

// The slot of drum `drum`'s sample, or of its secondary sample.
constexpr int SampleSlot(bool new_layout, int drum, bool secondary) {
  if (!new_layout) return drum - 1;
  return kSlotsPerNewDrum * drum - (secondary ? 1 : 2);
}

// The drum a slot belongs to, and whether it is the secondary sample.
constexpr int DrumOfSlot(bool new_layout, int slot) {
  return new_layout ? slot / kSlotsPerNewDrum + 1 : slot + 1;
}
constexpr bool IsSecondarySlot(bool new_layout, int slot) {
  return new_layout && slot % kSlotsPerNewDrum == 1;
}

constexpr bool IsSecondariesDrum(int drum) {
  return drum == kSecondariesDrums[0] || drum == kSecondariesDrums[1];
}

// The secondaries drum of `drum`'s half: 5 for drums 1 to 5, 10 for 6 to 10.
constexpr int SecondariesDrumOf(int drum) {
  return drum <= kSecondariesDrums[0] ? kSecondariesDrums[0] : kSecondariesDrums[1];
}

}  // namespace tamboro
