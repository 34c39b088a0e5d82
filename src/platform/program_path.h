#pragma once

#include <string>

namespace tamboro {

// The folder of the running executable, ending in a separator: its real
// path on Linux ('/'), the path the system loaded it from on Windows ('\').
// Empty when the system cannot tell.
std::string ExecutableDir();

}  // namespace tamboro
