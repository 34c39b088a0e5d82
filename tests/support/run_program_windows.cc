#include "support/run_program.h"

namespace tamboro::testing {

// No outside program is looked for or started: a test that forgot to skip
// fails with this reason rather than run a Windows program of that name.
bool RunProgram(const std::vector<std::string>& argv, std::string* error) {
  *error = "cannot start " + (argv.empty() ? std::string("a program") : argv[0]) +
           ": the Windows tests run no outside programs";
  return false;
}

std::string FindOnPath(const std::string&) { return ""; }

}  // namespace tamboro::testing
