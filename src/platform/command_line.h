#pragma once
// The program's arguments as UTF-8, the name it was called by first. POSIX
// hands them over as bytes, used as they are; Windows keeps its command
// line in UTF-16, so a pattern named in any script arrives whole (the
// narrow argv would have it in the ANSI code page, letters lost).

#include <string>
#include <vector>

namespace tamboro {

// argc and argv as main received them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace tamboro
