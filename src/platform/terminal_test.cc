/*
 * Checks that an ordinary output file is no terminal and has a 0 x 0 size. Also checks that the
 * executable's folder ends in a separator, is a folder, and lists the test program.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "platform/program_path.h"
#include "platform/paths.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
TEST(TerminalTest, AFileIsNoTerminalAndHasNoSize) {
  TestFolder folder;
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(folder.path() + "screen.txt", &error);
  ASSERT_TRUE(out) << error;
  // The descriptor of a newly created regular file must be no terminal on either system.
  EXPECT_FALSE(IsTerminal(out->fd()));
  const TerminalSize size = SizeOfTerminal(out->fd());
  EXPECT_EQ(size.columns, 0);
  EXPECT_EQ(size.rows, 0);
}

TEST(ProgramPathTest, TheFolderHoldsTheRunningProgramAndEndsInASeparator) {
  const std::string dir = ExecutableDir();
  // An empty folder means the system could not tell, and nothing after it can be checked.
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.back() == '/' || dir.back() == '\\') << dir;
  EXPECT_EQ(KindOfPath(dir), PathKind::kFolder) << dir;
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(NamesInFolder(dir, &names, &error)) << error;
  // starts_with rather than equality, so a name with a suffix such as .exe still matches.
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [](const std::string& name) { return name.starts_with("platform_tests"); }))
      << dir;
}

}  // namespace
}  // namespace tamboro
