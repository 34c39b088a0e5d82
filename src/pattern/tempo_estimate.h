#pragma once
// The tempo a pattern's hits keep, for a MIDI file's tempo and for the
// pattern's description. Hit times are recorded, not placed on a grid, so
// the tempo is heard from the onsets: the lags at which onsets recur (all
// pairs, not only neighbours, so swing and stray hits shift little), the
// beat chosen among 60-200 BPM by how well its multiples recur too, then
// fitted to every onset near that beat grid.
//
// Where a groove reads as well at half or double speed, the choice between
// the two is a guess; a given tempo overrides it.

#include <cstdint>
#include <optional>
#include <vector>

#include "pattern/pattern.h"

namespace tamboro {

inline constexpr double kSlowestEstimateBpm = 60.0;
inline constexpr double kFastestEstimateBpm = 200.0;

// Every hit that sounds: all drums' hits but those of a secondaries drum
// that steers (its hits only open windows). Unsorted.
std::vector<uint32_t> PatternOnsets(const PatternHeader& header, const PatternBody& body);

// The tempo in BPM, within [kSlowestEstimateBpm, kFastestEstimateBpm];
// none when fewer than four distinct onsets (10 ms apart) are given or no
// two of them lie within four slow beats of each other.
std::optional<double> EstimateTempo(std::vector<uint32_t> onsets_ms);

}  // namespace tamboro
