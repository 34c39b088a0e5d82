/*
 * Matches each sample slot of a pattern to an instrument of a kit. MapDrumsToKit first records
 * each instrument's role and what its name says. It then applies the --map choices, stopping at
 * the first that names no drum or instrument. Every other present slot is then scored against the
 * instruments by role distance, through the key or the name. Slots left without an instrument keep
 * their own sample, and those that play are reported in unmatched. FindInstrument resolves a --map
 * name, and Plays and SlotName decide and phrase that report.
 */
#include "kit/kit_mapping.h"

#include <algorithm>
#include <tuple>

#include "kit/drum_role.h"
#include "kit/reader_text.h"
#include "pattern/drum_note.h"
#include "pattern/sample_title.h"
#include "pattern/steering.h"

namespace tamboro {
namespace {

// The instrument a --map names: its exact name, the name in any case, else
// its number in the kit.
std::optional<int> FindInstrument(const DrumKit& kit, const std::string& wanted) {
  const auto& all = kit.instruments;
  for (size_t i = 0; i < all.size(); ++i) {
    // Exact names are tried first, so an instrument named "17" wins over the kit's 17th
    // instrument.
    if (all[i].name == wanted) return static_cast<int>(i);
  }
  // The case-blind pass runs only when no name matched exactly, so the exact spelling wins between
  // names that differ only in case.
  for (size_t i = 0; i < all.size(); ++i) {
    if (SameIgnoringAsciiCase(all[i].name, wanted)) return static_cast<int>(i);
  }
  // A number is tried only when no name matched, and at most four digits keep stoi from
  // overflowing; "3" gives index 2, while "0" or a number past the kit's size gives none.
  const bool digits = !wanted.empty() && wanted.size() <= 4 &&
                      std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    const int n = std::stoi(wanted);
    if (n >= 1 && n <= static_cast<int>(all.size())) return n - 1;
  }
  return std::nullopt;
}

// Whether the slot's sample sounds in this render: its drum has hits and
// plays them (a steering drum's do not).
bool Plays(const PatternHeader& header, const PatternBody& body, int slot) {
  const int drum = DrumOfSlot(header.new_layout, slot);
  // A slot with no sample, or whose drum has no hits, is silent, so it is never reported as
  // unmatched.
  if (body.sample_present[slot] == 0 || HitsOf(body, drum).empty()) return false;
  return !SteersSecondaries(header, body, drum);
}

std::string SlotName(const PatternHeader& header, const PatternBody& body, int slot) {
  const int drum = DrumOfSlot(header.new_layout, slot);
  std::string text = "Drum " + std::to_string(drum);
  if (IsSecondarySlot(header.new_layout, slot)) text += " (secondary)";
  return text + " \"" + SampleTitle(body.samples[slot]) + "\"";
}

}  // namespace

std::optional<int> InstrumentRole(const KitInstrument& instrument) {
  // The instrument's own key wins over whatever its name says.
  if (instrument.note) return instrument.note;
  if (std::optional<NamedNote> named = NoteFromName(instrument.name)) return named->note;
  return std::nullopt;
}

const char* MatchReasonText(MatchReason reason) {
  switch (reason) {
    case MatchReason::kByHand: return "--map";
    case MatchReason::kRole: return "role";
    case MatchReason::kNearRole: return "near role";
  }
  // Reached only for a value outside the enum.
  return "";
}

KitMapping MapDrumsToKit(const PatternHeader& header, const PatternBody& body, const DrumKit& kit,
                         const std::vector<DrumChoice>& by_hand) {
  KitMapping mapping;
  // The header's count is held to 0..kMaxDrums; at 0, every --map drum is out of range and becomes
  // a problem.
  const int drums = std::clamp(header.drum_count, 0, kMaxDrums);
  // Kept parallel to kit.instruments and indexed by the same i when scoring.
  std::vector<std::optional<NamedNote>> named;  // what each name says
  for (const KitInstrument& instrument : kit.instruments) {
    mapping.instrument_roles.push_back(InstrumentRole(instrument));
    named.push_back(NoteFromName(instrument.name));
  }

  // Marks the slots that --map set, so the automatic pass below never overwrites them.
  std::array<bool, kSampleSlots> set_by_hand{};
  for (const DrumChoice& choice : by_hand) {
    if (choice.drum < 1 || choice.drum > drums) {
      mapping.problem = "--map " + std::to_string(choice.drum) + "=" + choice.instrument +
                        ": the pattern has no drum " + std::to_string(choice.drum) + " (it has " +
                        std::to_string(drums) + ")";
      // The mapping returns at the first bad choice with problem set; slots filled by earlier
      // choices stay filled.
      return mapping;
    }
    const std::optional<int> found = FindInstrument(kit, choice.instrument);
    if (!found) {
      mapping.problem = "--map " + std::to_string(choice.drum) + "=" + choice.instrument +
                        ": the kit \"" + kit.name + "\" has no instrument \"" + choice.instrument + "\"";
      return mapping;
    }
    // A --map always sets the drum's primary slot (false), never its secondary one.
    const int slot = SampleSlot(header.new_layout, choice.drum, false);
    const std::optional<int> role = NoteFromSampleName(body.samples[slot]);
    // Role 0 when the sample's name gives none.
    mapping.slots[slot] = SlotVoice{*found, role.value_or(0), MatchReason::kByHand};
    set_by_hand[slot] = true;
  }

  for (int slot = 0; slot < SlotCount(header.new_layout, drums); ++slot) {
    if (set_by_hand[slot] || body.sample_present[slot] == 0) continue;
    const std::optional<int> role = NoteFromSampleName(body.samples[slot]);
    // Closest role first, by the kit's key or by the name; at one distance
    // a name that says the role, with the fewest other words, then a key
    // that says it, then the kit's order. Kits' keys are not always General
    // MIDI's ("Snare 2" on a tom's key): the name is the tie-breaker.
    constexpr int kNameSaysOther = 1000;
    // Tuples compare left to right. For two instruments at distance 0, one whose name says the
    // role with one other word scores (0,1,0,i), and one matching only by key scores (0,1000,0,j),
    // so the named one wins whatever the kit's order.
    std::optional<std::tuple<int, int, int, int>> best;  // distance, name, key, index
    if (role) {
      for (size_t i = 0; i < kit.instruments.size(); ++i) {
        const std::optional<int>& key = kit.instruments[i].note;
        // A missing key, or a key whose role is unrelated, counts as kNameSaysOther, which means
        // no match.
        const int by_key = key ? RoleDistance(*role, *key).value_or(kNameSaysOther) : kNameSaysOther;
        const int by_name =
            named[i] ? RoleDistance(*role, named[i]->note).value_or(kNameSaysOther) : kNameSaysOther;
        const int distance = std::min(by_key, by_name);
        // Neither the key nor the name relates to the role, so the instrument is skipped.
        if (distance == kNameSaysOther) continue;
        // named[i] is read only when the name reached the distance, which implies it holds a
        // value.
        const int name_rank = by_name == distance ? named[i]->other_words : kNameSaysOther;
        // When the names tie, an instrument whose key also reaches the distance ranks first.
        const int key_rank = by_key == distance ? 0 : 1;
        const auto score = std::make_tuple(distance, name_rank, key_rank, static_cast<int>(i));
        if (!best || score < *best) best = score;
      }
    }
    if (best) {
      const auto [distance, name_rank, key_rank, index] = *best;
      mapping.slots[slot] =
          SlotVoice{index, *role, distance == 0 ? MatchReason::kRole : MatchReason::kNearRole};
      continue;
    }
    // A silent slot gets no instrument and no report.
    if (!Plays(header, body, slot)) continue;
    const int drum = DrumOfSlot(header.new_layout, slot);
    // The message names the drum number, so the hint is a --map the user can type.
    mapping.unmatched.push_back(
        SlotName(header, body, slot) +
        (role ? ": the kit \"" + kit.name + "\" has no " + RoleName(*role)
              : ": its name says no drum the kit could play") +
        "; it plays its own sample (--map " + std::to_string(drum) + "=INSTRUMENT chooses one)");
  }
  return mapping;
}

}  // namespace tamboro
