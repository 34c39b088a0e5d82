#pragma once
// Bounds every kit reader keeps, whatever the file says: a kit stays of a
// size and loudness the renderer can take.

#include <cstddef>

namespace tamboro {

// Samples (layers, over all instruments) in one kit.
inline constexpr size_t kMaxKitLayers = 10000;
// A linear gain: far above any kit's own (Hydrogen's sliders end at 5, an
// SFZ's volume at +6 dB), so only nonsense is cut.
inline constexpr double kMaxKitGain = 64;
// Choke groups are small numbers; past this one a number is nonsense.
inline constexpr int kMaxChokeGroup = 1000000;

// The bytes of one kit file, and of an SFZ file with all it includes.
inline constexpr size_t kMaxKitFileBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxSfzTotalBytes = 16 * 1024 * 1024;

}  // namespace tamboro
