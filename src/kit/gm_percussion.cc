/*
 * Looks up a General MIDI percussion key's name in one table that holds a name for each key from
 * 35 upward, in key order, so a key's place in the table is its value less 35.
 */
#include "kit/gm_percussion.h"

#include <array>

namespace tamboro {
namespace {

constexpr int kFirstKey = 35;
constexpr std::array<std::string_view, 47> kNames = {
    "Acoustic Bass Drum", "Bass Drum 1",    "Side Stick",     "Acoustic Snare", "Hand Clap",
    "Electric Snare",     "Low Floor Tom",  "Closed Hi-Hat",  "High Floor Tom", "Pedal Hi-Hat",
    "Low Tom",            "Open Hi-Hat",    "Low-Mid Tom",    "Hi-Mid Tom",     "Crash Cymbal 1",
    "High Tom",           "Ride Cymbal 1",  "Chinese Cymbal", "Ride Bell",      "Tambourine",
    "Splash Cymbal",      "Cowbell",        "Crash Cymbal 2", "Vibraslap",      "Ride Cymbal 2",
    "Hi Bongo",           "Low Bongo",      "Mute Hi Conga",  "Open Hi Conga",  "Low Conga",
    "High Timbale",       "Low Timbale",    "High Agogo",     "Low Agogo",      "Cabasa",
    "Maracas",            "Short Whistle",  "Long Whistle",   "Short Guiro",    "Long Guiro",
    "Claves",             "Hi Wood Block",  "Low Wood Block", "Mute Cuica",     "Open Cuica",
    "Mute Triangle",      "Open Triangle",
};

}  // namespace

std::optional<std::string_view> GmPercussionName(int key) {
  // Both ends are checked before indexing: 35 gives index 0, 81 gives 46 (the last of the 47), and
  // 34 or 82 give none.
  if (key < kFirstKey || key >= kFirstKey + static_cast<int>(kNames.size())) return std::nullopt;
  return kNames[static_cast<size_t>(key - kFirstKey)];
}

}  // namespace tamboro
