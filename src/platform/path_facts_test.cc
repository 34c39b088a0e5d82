/*
 * Checks KindOfName and SameFile against real entries in a temporary folder: a regular file, a
 * subfolder, a missing name, a path through "sub/..", a hard link and symbolic links.
 */
#include "platform/path_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/path_text.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;

fs::path Utf8(const std::string& path) { return std::u8string(path.begin(), path.end()); }

TEST(PathFactsTest, ANameIsToldAsItIsAndTwoPathsToOneFileAreOne) {
  testing::TestFolder dir;
  const std::string a = dir.path() + "\xce\xa9.wav";
  std::ofstream(Utf8(a)) << "x";
  std::ofstream(Utf8(dir.path() + "other.wav")) << "x";
  fs::create_directories(Utf8(dir.path() + "sub"));
  EXPECT_EQ(KindOfName(a), PathKind::kFile);
  EXPECT_EQ(KindOfName(dir.path() + "sub"), PathKind::kFolder);
  EXPECT_EQ(KindOfName(dir.path() + "missing"), PathKind::kNothing);

  // "sub/.." spells the same file differently; the system resolves it, so the identity check
  // matches.
  EXPECT_TRUE(SameFile(a, dir.path() + "sub/../\xce\xa9.wav"));
  EXPECT_FALSE(SameFile(a, dir.path() + "other.wav"));
  EXPECT_FALSE(SameFile(a, dir.path() + "missing"));
  std::error_code ec;
  // The file system may refuse a hard link, so this check runs only when one was made.
  fs::create_hard_link(Utf8(a), Utf8(dir.path() + "second name.wav"), ec);
  if (!ec) {
    EXPECT_TRUE(SameFile(a, dir.path() + "second name.wav"));
  }
}

TEST(PathFactsTest, ALinkIsItselfNotWhatItLeadsTo) {
  if (NativePathSyntax() == PathSyntax::kWindows) GTEST_SKIP() << "links need rights on Windows";
  testing::TestFolder dir;
  fs::create_directories(dir.path() + "folder");
  fs::create_directory_symlink(dir.path() + "folder", dir.path() + "link");
  fs::create_symlink(dir.path() + "nowhere", dir.path() + "dangling");
  EXPECT_EQ(KindOfName(dir.path() + "link"), PathKind::kOther);
  EXPECT_EQ(KindOfName(dir.path() + "dangling"), PathKind::kOther);
  // KindOfPath follows the link, so the same name reads as the folder it reaches.
  EXPECT_EQ(KindOfPath(dir.path() + "link"), PathKind::kFolder);
}

}  // namespace
}  // namespace tamboro
