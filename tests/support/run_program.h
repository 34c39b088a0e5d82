#pragma once
// Runs an outside program for a test: no shell, standard input and output
// on /dev/null, its standard error kept for the reason. The outside programs
// (sox, mpg123, python3) are Debian's: the Windows build of the tests has
// none, runs none (run_program_windows.cc), and its tests that need one skip.

#include <string>
#include <vector>

namespace tamboro::testing {

// argv[0] is the program's path. False, with what the program wrote to
// standard error, when it cannot start or does not exit with status 0.
bool RunProgram(const std::vector<std::string>& argv, std::string* error);

// The program's path as the shell would find it on PATH, or "".
std::string FindOnPath(const std::string& program);

}  // namespace tamboro::testing
