#pragma once
// Which hits of a new-layout pattern steer rather than sound, as the beat
// placement reads them: a secondaries drum (5 or 10) whose on/off byte is 1
// only opens and closes windows; in a new-layout pattern any non-zero byte
// of a half's secondaries drum makes its hit times the windows in which the
// other drums of that half play their secondary samples.

#include <cstdint>
#include <vector>

#include "pattern/pattern.h"

namespace tamboro {

// True when drum `drum`'s hits open windows and are not heard.
inline bool SteersSecondaries(const PatternBody& body, int drum) {
  return IsSecondariesDrum(drum) && SecondariesFlag(body, drum) == 1;
}

// The window times that choose drum `drum`'s sample, or null when its hits
// all take its own sample.
inline const std::vector<uint32_t>* SecondaryWindowTimes(const PatternHeader& header,
                                                         const PatternBody& body, int drum) {
  if (!header.new_layout) return nullptr;
  const int steering = SecondariesDrumOf(drum);
  return SecondariesFlag(body, steering) != 0 ? &HitsOf(body, steering) : nullptr;
}

}  // namespace tamboro
