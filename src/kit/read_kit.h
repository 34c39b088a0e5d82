#pragma once
// A drum kit from a path the user gives: a Hydrogen kit (its folder, its
// drumkit.xml or any .xml file) or an SFZ instrument (its .sfz file, or a
// folder that holds one). Only regular files are read, each within a bound.
// Layers whose sample is not there are left out, with a note.
//
//   KitRead read = ReadKit("/usr/share/hydrogen/data/drumkits/VariBreaks");
//   if (!read.kit) Error(read.problem);

#include <string>

#include "kit/kit_read.h"

namespace tamboro {

KitRead ReadKit(const std::string& path);

}  // namespace tamboro
