/*
 * Runs the path questions against real non-ASCII names in a temporary folder and against a null
 * device every system has, so the answers and their wording are checked alike on each system.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
namespace fs = std::filesystem;

// A device every process of the system can name.
std::string NullDevice() { return ThisSystem() == System::kWindows ? "NUL" : "/dev/null"; }

TEST(PathsTest, TellsWhatIsAtAPathInTheSameWordsOnEverySystem) {
  TestFolder folder;
  const std::string dir = folder.path();
  folder.Write("B\u00e4ss dr\u00fcm.wav", "x");
  fs::create_directory(TestFolder::Native(dir + "K\u00eet \u00d6ne"));
  // Each case pairs what KindOfPath says with the words WhyNoRegularFile gives; a regular file
  // gives "" as nothing is wrong with it.
  const struct {
    std::string path;
    PathKind kind;
    std::string why;
  } cases[] = {
      {dir + "B\u00e4ss dr\u00fcm.wav", PathKind::kFile, ""},
      {dir + "K\u00eet \u00d6ne", PathKind::kFolder, "a folder, not a regular file"},
      {dir + "K\u00eet \u00d6ne/", PathKind::kFolder, "a folder, not a regular file"},
      {dir + "missing.wav", PathKind::kNothing, "no such file"},
      {dir + "missing/deeper.wav", PathKind::kNothing, "no such file"},
      {NullDevice(), PathKind::kOther, "a device, not a regular file"},
  };
  // Both calls follow links, so kind and words must agree case by case, with a trailing separator
  // or a missing parent too.
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfPath(c.path), c.kind) << c.path;
    EXPECT_EQ(WhyNoRegularFile(c.path), c.why) << c.path;
  }
  EXPECT_EQ(KindOfPath(""), PathKind::kFolder);  // the working folder
}

TEST(PathsTest, AFolderIsWritableWithoutATraceAndAMissingOneIsNot) {
  TestFolder folder;
  fs::create_directory(TestFolder::Native(folder.path() + "\u00c9t\u00e9 1"));
  std::string error;
  EXPECT_TRUE(CanWriteInFolder(folder.path(), &error)) << error;
  EXPECT_TRUE(CanWriteInFolder(folder.path() + "\u00c9t\u00e9 1", &error)) << error;  // no separator at its end
  std::vector<std::string> names;
  // The folder must then hold only the subfolder, so any probe file CanWriteInFolder makes must be
  // gone.
  ASSERT_TRUE(NamesInFolder(folder.path(), &names, &error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{"\u00c9t\u00e9 1"});  // nothing left behind
  // A missing folder cannot be written in, and the reason must reach error.
  EXPECT_FALSE(CanWriteInFolder(folder.path() + "missing/", &error));
  EXPECT_FALSE(error.empty());
}

TEST(PathsTest, ListsTakesAndRemovesNames) {
  TestFolder folder;
  const std::string dir = folder.path();
  folder.Write("\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav", "x");
  folder.Write("b.txt", "x");
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(NamesInFolder(dir, &names, &error)) << error;
  // Sorted first, as the system lists names in no set order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav"}));

  EXPECT_TRUE(NameIsTaken(dir + "\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav"));
  EXPECT_TRUE(RemoveFile(dir + "\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav", &error)) << error;
  EXPECT_FALSE(NameIsTaken(dir + "\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav"));
  EXPECT_TRUE(RemoveFile(dir + "\u00dcn\u00ef c\u00f6d\u00e9 \u266a.wav", &error)) << "an absent file is no error";
  EXPECT_FALSE(RemoveFile(dir, &error)) << "a folder is no file";

  // A missing folder lists as empty with success, unlike a file named as a folder, which fails.
  EXPECT_TRUE(NamesInFolder(dir + "missing", &names, &error)) << error;
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(NamesInFolder(dir + "b.txt", &names, &error)) << "a file is no folder";
  EXPECT_FALSE(error.empty());
}

TEST(PathsTest, ADanglingLinkHoldsItsName) {
  TestFolder folder;
  const std::string dir = folder.path();
  std::error_code no_link;
  fs::create_symlink(TestFolder::Native(dir + "gone"), TestFolder::Native(dir + "dangling"), no_link);
  // Windows may refuse to make links without a privilege; elsewhere a refused link fails the test.
  if (no_link && ThisSystem() == System::kWindows) GTEST_SKIP() << "links need a privilege: " << no_link.message();
  ASSERT_FALSE(no_link) << no_link.message();
  EXPECT_TRUE(NameIsTaken(dir + "dangling"));
  // With links followed the dangling name leads nowhere, so KindOfPath says kNothing while
  // NameIsTaken says the name is held.
  EXPECT_EQ(KindOfPath(dir + "dangling"), PathKind::kNothing);
}

}  // namespace
}  // namespace tamboro
