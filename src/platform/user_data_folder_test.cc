/*
 * Checks UserDataFolder under each system's rule and skips the other system's rule. On POSIX a map
 * of variables serves as the reader, so the real environment is never read. On Windows the reader
 * answers nothing, so only the shell's folder can pass.
 */
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/path_text.h"
#include "platform/paths.h"

namespace tamboro {
namespace {

TEST(UserDataFolderTest, PosixTakesAnAbsoluteXdgDataHomeElseTheHomesLocalShare) {
  if (NativePathSyntax() != PathSyntax::kPosix) GTEST_SKIP() << "the POSIX rule";
  using Variables = std::map<std::string, std::string>;
  const struct {
    const char* what;
    Variables variables;
    const char* folder;
  } cases[] = {
      {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}, "/x/data"},
      {"relative XDG_DATA_HOME ignored", {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/u"}},
       "/home/u/.local/share"},
      {"empty XDG_DATA_HOME", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u/"}}, "/home/u/.local/share"},
      {"HOME only", {{"HOME", "/home/u"}}, "/home/u/.local/share"},
  };
  for (const auto& c : cases) {
    // The lambda holds `c` by reference, and `read` is used only within this iteration.
    const VariableReader read = [&](const std::string& name) -> std::optional<std::string> {
      const auto it = c.variables.find(name);
      if (it == c.variables.end()) return std::nullopt;
      return it->second;
    };
    std::string error;
    EXPECT_EQ(UserDataFolder(read, &error), std::optional<std::string>(c.folder)) << c.what << ": " << error;
  }
  // Neither set: the password database's home, when the user has one.
  std::string error;
  const std::optional<std::string> folder =
      UserDataFolder([](const std::string&) { return std::optional<std::string>(); }, &error);
  // The outcome depends on this machine's password database, so either result is accepted, each
  // checked for its own form.
  if (folder) {
    EXPECT_TRUE(folder->ends_with("/.local/share")) << *folder;
  } else {
    EXPECT_EQ(error, "neither HOME nor XDG_DATA_HOME is set and the user has no home");
  }
}

TEST(UserDataFolderTest, WindowsNamesTheLocalApplicationDataFolder) {
  if (NativePathSyntax() != PathSyntax::kWindows) GTEST_SKIP() << "the Windows rule";
  std::string error;
  const std::optional<std::string> folder =
      UserDataFolder([](const std::string&) { return std::optional<std::string>(); }, &error);
  ASSERT_TRUE(folder) << error;
  // The shell names an existing folder, so it must be found as a folder.
  EXPECT_EQ(KindOfPath(*folder), PathKind::kFolder) << *folder;
}

}  // namespace
}  // namespace tamboro
