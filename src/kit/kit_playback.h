#pragma once
// A kit as one render plays it: the kit, which instrument plays each of
// the pattern's samples, and the velocity that picks the layers.

#include "kit/drum_kit.h"
#include "kit/kit_mapping.h"
#include "kit/layer_choice.h"

namespace tamboro {

struct KitPlayback {
  const DrumKit* kit = nullptr;  // outlives the render
  KitMapping mapping;
  double velocity = kDefaultVelocity;

  // The instrument that plays sample slot `slot`, or null: its own sample.
  const KitInstrument* InstrumentOf(int slot) const {
    if (kit == nullptr || slot < 0 || slot >= kSampleSlots || !mapping.slots[slot]) return nullptr;
    return &kit->instruments[mapping.slots[slot]->instrument];
  }
};

// Kits that name no choke group get one for their closed, pedal and open
// hats, as a drummer's hi-hat works: a closed hat cuts the open one.
void GiveHatsAChokeGroup(DrumKit& kit);

// Whether a hit of `hitter` cuts the ringing sound of `ringing`.
inline bool Chokes(const KitInstrument& hitter, const KitInstrument& ringing) {
  return hitter.choke_group && ringing.choked_by && *hitter.choke_group == *ringing.choked_by;
}

}  // namespace tamboro
