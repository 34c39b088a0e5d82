#pragma once
// A path for a library that opens files by narrow (char) names, as the
// BladeEnc library does to write its tag: POSIX takes the UTF-8 bytes as
// they are; Windows reads such names in the ANSI code page, so a name with
// letters the code page lacks is given by its short (8.3) form instead.

#include <string>

namespace tamboro {

// The path as such a library opens it (the file must exist on Windows,
// which asks the file system for its short name). False, with the reason,
// when the path has no form the library can open.
bool NarrowPath(const std::string& path, std::string* narrow, std::string* error);

}  // namespace tamboro
