#pragma once
// Where the program's own modules are, found from the program's own path:
// its folder (a built program; the Windows program, whose DLLs sit beside
// it), then on Linux the installed module folder beside its bin folder.
// Found this way, not by a library path stored in the program: a stored
// path is searched by the loader for every library the program names, and
// whoever calls the loader (AddressSanitizer's wrapper of dlopen, for one)
// may search its own path instead.

#include <string>
#include <vector>

namespace tamboro {

// Each folder ends in a separator; empty when the system cannot tell
// where the program is.
std::vector<std::string> ModuleFolders();

}  // namespace tamboro
