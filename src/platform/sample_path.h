#pragma once
// Sample names as patterns store them: Windows paths relative to the
// program folder ('\' as separator), written for a file system that ignores
// case. Only these names are translated, once, where a name becomes a path;
// every other path (the pattern, the output, the program folder) is used
// exactly as given.

#include <string>

namespace tamboro {

// The path on disk of the sample `name` in `dir` (used as given; ends in
// '/' or is empty): '\' in the name read as '/', and, when that path does
// not exist, each component of the name matched ignoring case (an exact
// match first, then the first match in name order). Components that match
// nothing are kept as written.
std::string SamplePath(const std::string& dir, const std::string& name);

}  // namespace tamboro
