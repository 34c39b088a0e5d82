#pragma once
// Hydrogen's drumkit.xml: the instruments with their samples, in each of the
// layouts Hydrogen has written (a filename in the instrument, velocity
// layers, layers inside instrument components), with or without its XML
// namespace.
//
//   KitRead read = ParseHydrogenKit(xml, "/kits/Pearl/drumkit.xml");

#include <string>
#include <string_view>

#include "kit/kit_read.h"

namespace tamboro {

// Reads the text of the drumkit.xml at `path`. Relative sample names are
// taken from the folder of `path`; absolute ones are kept.
KitRead ParseHydrogenKit(std::string_view xml, const std::string& path);

}  // namespace tamboro
