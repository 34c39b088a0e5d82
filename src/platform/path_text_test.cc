/*
 * Checks the text rules of both syntaxes on every build by passing the syntax explicitly, and
 * checks NormalPath and AbsolutePath, which go through the library, under the native one.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace tamboro {
namespace {

// One table for both rule sets, so the Windows rules are checked on every
// build: where the file name starts, and whether the path ends a folder.
TEST(PathTextTest, SplitsAPathByEachSystemsRules) {
  constexpr PathSyntax kPosix = PathSyntax::kPosix;
  constexpr PathSyntax kWindows = PathSyntax::kWindows;
  // Each row gives one path's file name under each syntax and whether it ends a folder; FolderOf
  // is checked through the rule that folder plus name rebuild the path.
  const struct {
    const char* path;
    const char* posix_name;  // FileNameOf
    const char* windows_name;
    bool posix_folder;  // EndsInSeparator
    bool windows_folder;
  } cases[] = {
      {"", "", "", false, false},
      {"song.ktb", "song.ktb", "song.ktb", false, false},
      {"/m/song.ktb", "song.ktb", "song.ktb", false, false},
      {"songs/", "", "", true, true},
      {"/", "", "", true, true},
      {"Z:\\songs\\My Song.ktb", "Z:\\songs\\My Song.ktb", "My Song.ktb", false, false},
      {"Z:\\songs\\", "Z:\\songs\\", "", false, true},
      {"C:song.ktb", "C:song.ktb", "song.ktb", false, false},
      {"C:", "C:", "", false, true},
      {"C:\\", "C:\\", "", false, true},
      {"c:/out/a.wav", "a.wav", "a.wav", false, false},
      {"mixed\\dir/x\\y.wav", "x\\y.wav", "y.wav", false, false},
      {"\\\\server\\share\\a.ktb", "\\\\server\\share\\a.ktb", "a.ktb", false, false},
      {"1:song.ktb", "1:song.ktb", "1:song.ktb", false, false},  // no drive: a digit
      {"name:stream", "name:stream", "name:stream", false, false},
      {"a\\", "a\\", "", false, true},
  };
  for (const auto& c : cases) {
    const std::string path = c.path;
    EXPECT_EQ(FileNameOf(path, kPosix), c.posix_name) << path;
    EXPECT_EQ(FileNameOf(path, kWindows), c.windows_name) << path;
    for (const PathSyntax syntax : {kPosix, kWindows}) {
      // FolderOf and FileNameOf split at the same point, so joining them gives back the path under
      // either syntax: "C:song.ktb" splits into "C:" and "song.ktb" under Windows rules.
      EXPECT_EQ(FolderOf(path, syntax) + FileNameOf(path, syntax), path) << path;
    }
    // POSIX reads a backslash as a letter, so a path ending in one ends a folder only under
    // Windows rules.
    EXPECT_EQ(EndsInSeparator(path, kPosix), c.posix_folder) << path;
    EXPECT_EQ(EndsInSeparator(path, kWindows), c.windows_folder) << path;
  }
}

// A leading backslash, a UNC prefix and any drive make a path absolute only under Windows rules; a
// leading '/' is absolute under both.
TEST(PathTextTest, AbsolutePathsByEachSystemsRules) {
  const struct {
    const char* path;
    bool posix;
    bool windows;
  } cases[] = {
      {"", false, false},
      {"kick.wav", false, false},
      {"samples/kick.wav", false, false},
      {"/usr/share/kick.wav", true, true},
      {"\\\\server\\share\\kick.wav", false, true},
      {"\\kits\\kick.wav", false, true},
      {"C:\\kits\\kick.wav", false, true},
      {"c:/kits/kick.wav", false, true},
      {"C:kick.wav", false, true},
      {"1:kick.wav", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolutePath(c.path, PathSyntax::kPosix), c.posix) << c.path;
    EXPECT_EQ(IsAbsolutePath(c.path, PathSyntax::kWindows), c.windows) << c.path;
  }
}

// A separator is added only when none ends the folder; under POSIX a backslash is a letter, so
// "out\" gets '/' added, and a bare drive gets nothing.
TEST(PathTextTest, AFolderGetsASeparatorOnlyWhenItHasNone) {
  const struct {
    PathSyntax syntax;
    const char* folder;
    const char* joined;
  } cases[] = {
      {PathSyntax::kPosix, "out", "out/"},
      {PathSyntax::kPosix, "out/", "out/"},
      {PathSyntax::kPosix, "out\\", "out\\/"},
      {PathSyntax::kWindows, "Z:\\songs", "Z:\\songs\\"},
      {PathSyntax::kWindows, "Z:\\songs\\", "Z:\\songs\\"},
      {PathSyntax::kWindows, "Z:/songs/", "Z:/songs/"},
      {PathSyntax::kWindows, "C:", "C:"},  // drive C's working folder, not its root
  };
  for (const auto& c : cases) EXPECT_EQ(WithSeparator(c.folder, c.syntax), c.joined) << c.folder;
  EXPECT_EQ(PreferredSeparator(PathSyntax::kPosix), '/');
  EXPECT_EQ(PreferredSeparator(PathSyntax::kWindows), '\\');
}

TEST(PathTextTest, NormalPathsAreTheSameNameOnce) {
  // Expected results use the native separator, since normalising writes the preferred one on
  // Windows.
  const char s = PreferredSeparator();
  const std::string a_b = std::string("a") + s + "b";
  EXPECT_EQ(NormalPath("a//b"), a_b);
  EXPECT_EQ(NormalPath("./a/b"), a_b);
  EXPECT_EQ(NormalPath("a/x/../b"), a_b);
  // UTF-8 names stay UTF-8; on POSIX any bytes stay as they are.
  EXPECT_EQ(NormalPath("Caf\xc3\xa9/./Son\xc3\xb1" "a.wav"), "Caf\xc3\xa9" + std::string(1, s) + "Son\xc3\xb1" "a.wav");
  // This case runs only on POSIX, where a path's bytes go through unchanged.
  if (NativePathSyntax() == PathSyntax::kPosix) {
    EXPECT_EQ(NormalPath("x/./\xff.wav"), "x/\xff.wav");
  }

  // The result depends on the working folder, so only its tail and a non-empty folder part are
  // checked; a second call on it must return it unchanged.
  const std::optional<std::string> absolute = AbsolutePath("kits/./live");
  ASSERT_TRUE(absolute);
  EXPECT_TRUE(absolute->ends_with(std::string("kits") + s + "live")) << *absolute;
  EXPECT_NE(FolderOf(*absolute), "");
  EXPECT_EQ(AbsolutePath(*absolute), absolute);
}

}  // namespace
}  // namespace tamboro
