#pragma once
// A KTB pattern as the loader hands it to the run: header and body.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "pattern/drums.h"

namespace tamboro {

struct PatternHeader {
  bool new_layout = false;
  int drum_count = kOldLayoutDrums;  // DrumsOf(new_layout)
  uint32_t kits = 0;
  std::time_t start_time = 0;
};

struct PatternBody {
  std::array<std::string, kSampleSlots> samples;       // sample slots
  std::array<uint8_t, kSampleSlots> sample_present{};  // 1: the slot's sample is used
  uint8_t secondary5 = 0;                     // on/off bytes of drums 5 and 10, as read
  uint8_t secondary10 = 0;
  std::array<std::vector<uint32_t>, kMaxDrums> hits;   // per drum, in file order (ms)
  std::array<uint8_t, kMaxDrums> drum_empty{};        // 1: the drum's stream held no hits
  uint32_t max_hit_time = 0;                  // largest hit time, unsigned
};

// The on/off byte of a secondaries drum (5 or 10), as the pattern holds it.
inline uint8_t& SecondariesFlag(PatternBody& body, int secondaries_drum) {
  return secondaries_drum == kSecondariesDrums[0] ? body.secondary5 : body.secondary10;
}
inline uint8_t SecondariesFlag(const PatternBody& body, int secondaries_drum) {
  return secondaries_drum == kSecondariesDrums[0] ? body.secondary5 : body.secondary10;
}

// The hits of drum `drum` (from 1).
inline const std::vector<uint32_t>& HitsOf(const PatternBody& body, int drum) {
  return body.hits[drum - 1];
}

}  // namespace tamboro
