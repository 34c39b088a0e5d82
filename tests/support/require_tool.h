#pragma once
// A test's outside needs as assertions: a missing tool fails the test with
// the Debian package to install, never skips it (CI must not pass by
// skipping). Looked for at the top of the test, or in the support code that
// runs the tool, so no test can forget.
//
//   ASSERT_TRUE(testing::RequireTool("rsvg-convert", "librsvg2-bin"));

#include <gtest/gtest.h>

#include <string>

namespace tamboro::testing {

// On PATH (or at the path given).
::testing::AssertionResult RequireTool(const std::string& program, const std::string& package);
// A file a package installs, such as a soundfont.
::testing::AssertionResult RequireFile(const std::string& path, const std::string& package);
// A module /usr/bin/python3 imports.
::testing::AssertionResult RequirePythonModule(const std::string& module, const std::string& package);

}  // namespace tamboro::testing
