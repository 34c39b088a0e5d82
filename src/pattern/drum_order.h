#pragma once
// Old-layout patterns keep their first samples in the order of the kit they
// were recorded with; the loader puts them in drum order. Which kit asks for
// which order is the kit rule's (kit/kit_type.h).

#include <array>
#include <string>

#include "pattern/drums.h"

namespace tamboro {

// Drum d (from 0) plays the name the file keeps in place order[d].
using OldDrumOrder = std::array<int, kOldLayoutDrums>;

inline constexpr OldDrumOrder kFileOrder = {0, 1, 2, 3, 4};

// Moves the first kOldLayoutDrums names into drum order; the rest stay.
// A place outside 0 to 4 leaves that drum its own name.
void PutInDrumOrder(std::array<std::string, kSampleSlots>& samples, const OldDrumOrder& order);

}  // namespace tamboro
