#pragma once
// Which kit instrument plays each of a pattern's samples. A sample's role
// comes from its name (the table the MIDI export uses), an instrument's
// from its General MIDI key where the kit gives one and from its name; the
// closest role by either wins, then a name that says it with the fewest
// other words ("Hat Open" before "Hat Semi-Open"), then a key that says it,
// then the kit's order. `--map 3="Hat Pedal"` sets drum 3's own sample by
// hand.
//
//   KitMapping mapping = MapDrumsToKit(header, body, kit, {{3, "Hat Pedal"}});
//   if (!mapping.problem.empty()) ...;   // a --map names no instrument
//   mapping.slots[slot]                  // the instrument, or none: own sample

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "kit/drum_kit.h"
#include "pattern/drums.h"
#include "pattern/pattern.h"

namespace tamboro {

// A drum set by hand: drum 1-10, an instrument's name (or its number in
// the kit when no instrument has that name).
struct DrumChoice {
  int drum = 0;
  std::string instrument;
};

enum class MatchReason { kByHand, kRole, kNearRole };

struct SlotVoice {
  int instrument = 0;  // index into the kit's instruments
  int role = 0;        // the sample's role (its key); 0 when set by hand without one
  MatchReason reason = MatchReason::kRole;
};

struct [[nodiscard]] KitMapping {
  std::array<std::optional<SlotVoice>, kSampleSlots> slots;
  std::vector<std::optional<int>> instrument_roles;  // per instrument: its key, if any
  // Each played sample that keeps its own sound, said once: "Drum 4 ...".
  std::vector<std::string> unmatched;
  std::string problem;  // a --map that names no drum or instrument; nothing mapped then
};

// The role (General MIDI key) of a kit's instrument, if it has one.
std::optional<int> InstrumentRole(const KitInstrument& instrument);

KitMapping MapDrumsToKit(const PatternHeader& header, const PatternBody& body, const DrumKit& kit,
                         const std::vector<DrumChoice>& by_hand);

// "role", "near role", "--map": how a sample came to its instrument.
const char* MatchReasonText(MatchReason reason);

}  // namespace tamboro
