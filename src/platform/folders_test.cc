/*
 * Tests that LookForFolder tells a folder, a missing name, a file and paths below a file apart,
 * and that MakeFolders makes a nested non-ASCII path, succeeds again and fails below a file.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

// char8_t bytes, so the names are read as UTF-8 on Windows too.
std::filesystem::path Utf8(const std::string& path) { return std::u8string(path.begin(), path.end()); }

TEST(FoldersTest, TellsWhatHoldsAFoldersName) {
  testing::TestFolder dir;
  std::filesystem::create_directories(Utf8(dir.path() + "home"));
  std::ofstream(Utf8(dir.path() + "file")) << "x";
  const struct {
    std::string path;
    FolderState state;
  } cases[] = {
      {dir.path() + "home", FolderState::kFolder},
      {dir.path() + "home/", FolderState::kFolder},
      {dir.path() + "missing", FolderState::kMissing},
      {dir.path() + "missing/below", FolderState::kMissing},
      {dir.path() + "file", FolderState::kNotAFolder},
      {dir.path() + "file/sub", FolderState::kBelowAFile},
      {dir.path() + "file/sub/deeper", FolderState::kBelowAFile},
  };
  for (const auto& c : cases) {
    std::string reason;
    // The reason is shown only to explain a failure; it is set just with kUnknown.
    EXPECT_EQ(LookForFolder(c.path, &reason), c.state) << c.path << ": " << reason;
  }
}

TEST(FoldersTest, MakesEveryMissingFolderOfAnyName) {
  testing::TestFolder dir;
  const std::string path = dir.path() + "d\xc3\xa9j\xc3\xa0/\xce\xa9/tamboro";
  std::string error;
  // Three levels, none of them there yet, are made by one call.
  ASSERT_TRUE(MakeFolders(path, &error)) << error;
  EXPECT_EQ(KindOfPath(path), PathKind::kFolder);
  EXPECT_TRUE(MakeFolders(path, &error)) << "made already: " << error;
  std::ofstream(Utf8(dir.path() + "file")) << "x";
  // A file in the path makes the call fail, and the reason must not be empty.
  EXPECT_FALSE(MakeFolders(dir.path() + "file/sub", &error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace tamboro
