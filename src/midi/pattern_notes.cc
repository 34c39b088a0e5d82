/*
 * Builds the per-drum note lists of a pattern for MIDI. For each drum up to the header's count,
 * DrumNoteOf picks the note of its own sample, and NoteFromSampleName picks the note of its
 * secondary sample. PlayedHits supplies the hits, and each hit whose sample slot names a sample
 * becomes a note. Each list is then sorted and cleared of repeats, and PartName gives the part its
 * title.
 */
#include "midi/pattern_notes.h"

#include <algorithm>

#include "pattern/drum_note.h"
#include "render/played_hits.h"

namespace tamboro {
namespace {

// A slot names a sample only when it is marked present and its name is not empty.
bool Names(const PatternBody& body, int slot) {
  return body.sample_present[slot] != 0 && !body.samples[slot].empty();
}

std::string PartName(const PatternHeader& header, const PatternBody& body, int drum) {
  // Tries the drum's own slot, then its secondary one in the new layout only; the first with a
  // non-empty title names the part.
  for (bool secondary : {false, true}) {
    if (secondary && !header.new_layout) break;
    const int slot = SampleSlot(header.new_layout, drum, secondary);
    if (Names(body, slot)) {
      std::string title = SampleTitle(body.samples[slot]);
      if (!title.empty()) return title;
    }
  }
  return "Drum " + std::to_string(drum);
}

}  // namespace

int DrumNoteOf(const PatternHeader& header, const PatternBody& body, const MidiMap& map, int drum) {
  // The map's choice wins over the sample's name, which wins over the drum's default.
  if (std::optional<int> chosen = map.NoteOf(drum)) return *chosen;
  const int slot = SampleSlot(header.new_layout, drum, false);
  if (std::optional<int> named = NoteFromSampleName(body.samples[slot])) return *named;
  return DefaultDrumNote(drum);
}

std::vector<DrumPart> PatternNotes(const PatternHeader& header, const PatternBody& body,
                                   const MidiMap& map) {
  std::vector<DrumPart> parts;
  const int drums = std::clamp(header.drum_count, 0, kMaxDrums);
  for (int drum = 1; drum <= drums; ++drum) {
    const int own_note = DrumNoteOf(header, body, map, drum);
    const int secondary_slot = SampleSlot(header.new_layout, drum, true);
    // The map applies to the own sample only; a secondary sample whose name says nothing takes the
    // own note.
    const int secondary_note =
        header.new_layout ? NoteFromSampleName(body.samples[secondary_slot]).value_or(own_note)
                          : own_note;
    DrumPart part{drum, PartName(header, body, drum), {}};
    // None for a steering drum, which plays nothing.
    for (const PlayedHit& hit : PlayedHits(header, body, drum)) {
      if (!Names(body, SampleSlot(header.new_layout, drum, hit.secondary))) continue;
      part.notes.push_back({hit.ms, hit.secondary ? secondary_note : own_note});
    }
    // A drum with no sounding hits is left out, so the drum numbers of the parts can skip.
    if (part.notes.empty()) continue;
    std::stable_sort(part.notes.begin(), part.notes.end(),
                     [](const DrumNote& a, const DrumNote& b) {
                       return a.ms != b.ms ? a.ms < b.ms : a.note < b.note;
                     });
    // After the sort by time then note, two hits at 500 ms on note 38 collapse into one, while 38
    // and 42 at 500 ms both stay.
    part.notes.erase(std::unique(part.notes.begin(), part.notes.end(),
                                 [](const DrumNote& a, const DrumNote& b) {
                                   return a.ms == b.ms && a.note == b.note;
                                 }),
                     part.notes.end());
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace tamboro
