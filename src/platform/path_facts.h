#pragma once
// Two more questions about names on disk: what a name itself is, a link not
// followed, and whether two paths reach one file.

#include <string>

#include "platform/paths.h"

namespace tamboro {

// What holds the name itself: a link (or any other special entry) is
// kOther, whatever it leads to; kNothing when nothing does or it cannot be
// told.
PathKind KindOfName(const std::string& path);

// True when both paths exist and reach the same file (by a link, a second
// name, or a different spelling).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace tamboro
