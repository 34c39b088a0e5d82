/*
 * Rearranges the first four sample names of an old-layout pattern according to the kit type,
 * moving the strings rather than copying them.
 */
#include "pattern/kit_order.h"

#include <utility>

namespace tamboro {

void PutOldKitInDrumOrder(std::array<std::string, kSampleSlots>& samples, uint8_t kit_type) {
  if (kit_type == 1) {
    std::swap(samples[0], samples[2]);
    std::swap(samples[1], samples[3]);
  } else {
    // Slot 1's name is held aside so it is not lost in the three-way rotation.
    std::string first = std::move(samples[1]);
    samples[1] = std::move(samples[0]);
    samples[0] = std::move(samples[3]);
    samples[3] = std::move(first);
  }
}

}  // namespace tamboro
