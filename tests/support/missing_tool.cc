#include "support/missing_tool.h"

#include <unistd.h>

#include "platform/this_system.h"
#include "support/run_program.h"

namespace tamboro::testing {
namespace {

std::string Needs(const std::string& what, const std::string& package) {
  return "this test needs " + what + ": apt-get install " + package;
}

// The outside tools are Debian's: the Windows tests have none, and a test
// that needs one skips there (one that does not is told why it fails).
bool NoOutsideTools() { return ThisSystem() == System::kWindows; }

std::string OnlyOnLinux(const std::string& what) {
  return "this test needs " + what + ", which only the Linux tests have: skip it on Windows";
}

}  // namespace

std::string MissingTool(const std::string& program, const std::string& package) {
  if (NoOutsideTools()) return OnlyOnLinux(program);
  const bool found = program.find('/') != std::string::npos ? ::access(program.c_str(), X_OK) == 0
                                                            : !FindOnPath(program).empty();
  return found ? "" : Needs(program, package);
}

std::string MissingFile(const std::string& path, const std::string& package) {
  if (NoOutsideTools()) return OnlyOnLinux(path);
  return ::access(path.c_str(), R_OK) == 0 ? "" : Needs(path, package);
}

std::string MissingPythonModule(const std::string& module, const std::string& package) {
  std::string missing = MissingTool(kPython, "python3");
  if (!missing.empty()) return missing;
  std::string error;
  if (RunProgram({kPython, "-c", "import " + module}, &error)) return "";
  return Needs("the python3 module " + module, package) + " (" + error + ")";
}

}  // namespace tamboro::testing
