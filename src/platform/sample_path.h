#pragma once
// Sample names as patterns store them: Windows paths relative to the
// program folder ('\' as separator), possibly in the Windows code page,
// written for a file system that ignores case. Only these names are
// translated, once, where a name becomes a path; every other path (the
// pattern, the output, the program folder) is used exactly as given.

#include <string>
#include <string_view>

namespace tamboro {

// The path on disk of the sample `name` in `dir` (used as given; ends in
// '/' or is empty). A name that is not valid UTF-8 is read as Windows-1252;
// '\' is read as '/'; and, when that path does not exist, each component is
// matched ignoring case, of any script (an exact match first, then the
// first match in name order). Components that match nothing are kept as
// written. False, with the reason, when the name is neither UTF-8 nor
// Windows-1252 or the system cannot read names so; `path` is then the
// name as stored, '\' read as '/'.
bool SamplePath(const std::string& dir, const std::string& name, std::string* path,
                std::string* error);

// The name as text to show or to name a file by: as it is when it is valid
// UTF-8, otherwise read as Windows-1252; a byte neither reads is written
// "\xNN". Never bytes a UTF-8 reader (an SVG, JSON, a file name) refuses.
std::string SampleNameText(std::string_view name);

}  // namespace tamboro
