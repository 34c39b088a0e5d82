/*
 * Reorders the first kOldLayoutDrums sample names by a per-drum index into a snapshot, leaving the
 * other slots as they are.
 */
#include "pattern/drum_order.h"

namespace tamboro {

void PutInDrumOrder(std::array<std::string, kSampleSlots>& samples, const OldDrumOrder& order) {
  // The snapshot is needed because samples is overwritten while its old entries are still being
  // read.
  std::array<std::string, kOldLayoutDrums> as_stored;
  for (int place = 0; place < kOldLayoutDrums; ++place) as_stored[place] = samples[place];
  for (int drum = 0; drum < kOldLayoutDrums; ++drum) {
    const int place = order[drum];
    if (place >= 0 && place < kOldLayoutDrums) samples[drum] = as_stored[place];
  }
}

}  // namespace tamboro
