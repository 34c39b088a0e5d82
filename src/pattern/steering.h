#pragma once
// What the on/off byte of a new-layout secondaries drum (5 or 10) switches,
// as the render reads it: any byte but 0 makes the drum's hit times the
// windows in which the drums of its half play their secondary samples; a
// byte of 1 also silences the drum, whose hits then only open and close
// windows. The old layout has no secondaries.

#include <cstdint>
#include <vector>

#include "pattern/pattern.h"

namespace tamboro {

// True when drum `drum`'s hits open windows and are not heard.
inline bool SteersSecondaries(const PatternHeader& header, const PatternBody& body, int drum) {
  return header.new_layout && IsSecondariesDrum(drum) && SecondariesFlag(body, drum) == 1;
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
