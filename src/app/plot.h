#pragma once
// --plot FILE.svg: a picture of the performance that opens in any browser:
// one lane per drum labelled with its sample's name, a mark per hit (a
// square where the hit plays the secondary sample, a bar where the drum
// only steers), the secondary windows shaded, a time axis in seconds and
// bar lines every four beats of the estimated tempo.

#include <string>

#include "platform/output_file.h"

namespace tamboro {

struct PatternHeader;
struct PatternBody;

// Writes the picture whole or not at all, over an existing file of that
// name or keeping it as on_taken says; false with the reason.
bool WritePlot(const PatternHeader& header, const PatternBody& body, const std::string& path,
               std::string* error, const OnNameTaken& on_taken = {});

}  // namespace tamboro
