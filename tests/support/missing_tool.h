#pragma once
// What a test needs from outside the project, as a reason when it is not
// there: "this test needs sox: apt-get install sox". Plain text, so support
// code that benchmarks share can say it too; tests take the assertions of
// require_tool.h. A missing tool fails a test, never skips it. The Windows
// build of the tests has none of these (tests that need one skip there).

#include <string>

namespace tamboro::testing {

// "" when `program` runs: found on PATH as the shell would find it, or, when
// it holds a '/', at that path.
std::string MissingTool(const std::string& program, const std::string& package);

// "" when the file can be read.
std::string MissingFile(const std::string& path, const std::string& package);

// "" when /usr/bin/python3 (Debian's interpreter, the one Debian's python3-*
// packages install for) imports `module`.
std::string MissingPythonModule(const std::string& module, const std::string& package);

// The interpreter those modules belong to.
inline constexpr char kPython[] = "/usr/bin/python3";

}  // namespace tamboro::testing
