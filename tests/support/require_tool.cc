/*
 * Turns the reasons from MissingTool, MissingFile and MissingPythonModule into gtest assertions,
 * each Require function forwarding to one of them. An empty reason succeeds; any other text is
 * streamed as the failure message, so it reaches the test's output.
 */
#include "support/require_tool.h"

#include "support/missing_tool.h"

namespace tamboro::testing {
namespace {

::testing::AssertionResult Present(const std::string& missing) {
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << missing;
}

}  // namespace

::testing::AssertionResult RequireTool(const std::string& program, const std::string& package) {
  return Present(MissingTool(program, package));
}

::testing::AssertionResult RequireFile(const std::string& path, const std::string& package) {
  return Present(MissingFile(path, package));
}

::testing::AssertionResult RequirePythonModule(const std::string& module, const std::string& package) {
  return Present(MissingPythonModule(module, package));
}

}  // namespace tamboro::testing
