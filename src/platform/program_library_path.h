#pragma once
// The folders the system would search for a library the program itself
// names, in order: on Linux the program's own library path (its RUNPATH,
// $ORIGIN made a folder), LD_LIBRARY_PATH and the system's folders; on
// Windows the program's folder. A library loaded by its full path from one
// of them is found however the loading call is reached (AddressSanitizer's
// wrapper of dlopen, for one, makes the loader search its own path, not
// the program's).

#include <string>
#include <vector>

namespace tamboro {

// Each folder ends in a separator; empty when the system cannot tell.
std::vector<std::string> ProgramLibraryPath();

}  // namespace tamboro
