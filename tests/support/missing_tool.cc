#include "support/missing_tool.h"

#include <unistd.h>

#include "support/run_program.h"

namespace tamboro::testing {
namespace {

std::string Needs(const std::string& what, const std::string& package) {
  return "this test needs " + what + ": apt-get install " + package;
}

}  // namespace

std::string MissingTool(const std::string& program, const std::string& package) {
  const bool found = program.find('/') != std::string::npos ? ::access(program.c_str(), X_OK) == 0
                                                            : !FindOnPath(program).empty();
  return found ? "" : Needs(program, package);
}

std::string MissingFile(const std::string& path, const std::string& package) {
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
