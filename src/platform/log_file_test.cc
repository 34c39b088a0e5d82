#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
namespace fs = std::filesystem;

TEST(LogFileTest, ReplacesWhatWasAtTheNameAndWritesEachLineAtOnce) {
  TestFolder folder;
  const std::string path = folder.path() + "kt\u00dflog \u00e9.txt";
  folder.Write("kt\u00dflog \u00e9.txt", "the last run's log\n");
  std::string error;
  std::optional<LogFile> log = LogFile::Create(path, &error);
  ASSERT_TRUE(log) << error;
  EXPECT_EQ(log->path(), path);
  EXPECT_EQ(folder.Read("kt\u00dflog \u00e9.txt"), "");
  log->stream() << "TAMBORO v.97a\n";
  EXPECT_EQ(folder.Read("kt\u00dflog \u00e9.txt"), "TAMBORO v.97a\n");  // read by another while written
  log->stream() << "Started\n";
  EXPECT_EQ(folder.Read("kt\u00dflog \u00e9.txt"), "TAMBORO v.97a\nStarted\n");
  EXPECT_TRUE(log->complete());
  EXPECT_EQ(log->failure(), "");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(TestFolder::Native(folder.path()))) entries += e.exists();
  EXPECT_EQ(entries, 1);  // no file left beside it
}

TEST(LogFileTest, ASecondRunTakesTheNextNameWhileTheFirstWrites) {
  TestFolder folder;
  const std::string path = folder.path() + "ktblog.txt";
  const OnNameTaken next{[&](const std::string& taken) { return taken + "-2"; }};
  std::string error;
  std::optional<LogFile> first = LogFile::Create(path, &error, next);
  ASSERT_TRUE(first) << error;
  std::optional<LogFile> second = LogFile::Create(path, &error, next);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->path(), path + "-2");
  first->stream() << "first\n";
  second->stream() << "second\n";
  EXPECT_EQ(folder.Read("ktblog.txt"), "first\n");
  EXPECT_EQ(folder.Read("ktblog.txt-2"), "second\n");

  // Unasked to step aside, a run takes the name over, the other's file
  // still open; where the system keeps an open file's name (Windows before
  // its POSIX semantics, Wine), it says why it cannot.
  std::optional<LogFile> third = LogFile::Create(path, &error);
  if (!third && ThisSystem() == System::kWindows) {
    EXPECT_NE(error.find("cannot put the log at " + path + ": "), std::string::npos) << error;
    EXPECT_EQ(folder.Read("ktblog.txt"), "first\n");
  } else {
    ASSERT_TRUE(third) << error;
    EXPECT_EQ(third->path(), path);
    third->stream() << "third\n";
    EXPECT_EQ(folder.Read("ktblog.txt"), "third\n");
  }

  // Once no run writes it, the name is free again.
  first.reset();
  third.reset();
  std::optional<LogFile> fourth = LogFile::Create(path, &error, next);
  ASSERT_TRUE(fourth) << error;
  EXPECT_EQ(fourth->path(), path);
}

TEST(LogFileTest, AReadOnlyLogStaysAsItIs) {
  // On Linux the tests may run as root, whom no mode stops.
  if (ThisSystem() != System::kWindows) GTEST_SKIP() << "read-only means nothing to root";
  TestFolder folder;
  folder.Write("ktblog.txt", "kept\n");
  const fs::path native = TestFolder::Native(folder.path() + "ktblog.txt");
  fs::permissions(native, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(LogFile::Create(folder.path() + "ktblog.txt", &error));
  EXPECT_NE(error.find(folder.path() + "ktblog.txt: "), std::string::npos) << error;
  EXPECT_EQ(folder.Read("ktblog.txt"), "kept\n");
  fs::permissions(native, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace tamboro
