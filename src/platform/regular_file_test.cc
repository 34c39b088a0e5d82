/*
 * Checks ReadRegularFile against a table of paths, comparing status, bytes and reason for each. It
 * also checks that one InputFile can be reopened and read from the start again, and how it refuses
 * a missing path and a folder.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <istream>
#include <iterator>

#include "platform/input_file.h"
#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
using Status = RegularFile::Status;

TEST(RegularFileTest, ReadsOnlyARegularFileWithinItsBound) {
  TestFolder folder;
  const std::string dir = folder.path();
  // Names with non-ASCII letters check that a UTF-8 path reaches the system intact.
  folder.Write("M\u00efdi m\u00e4p.txt", "36 kick\n");
  folder.Write("empty", "");
  std::filesystem::create_directory(TestFolder::Native(dir + "f\u00f6lder"));
  // The null device stands for a name that is neither a regular file nor a folder.
  const std::string device = ThisSystem() == System::kWindows ? "NUL" : "/dev/null";
  const struct {
    std::string path;
    size_t bound;
    Status status;
    std::string bytes;
    std::string reason;  // "*": the system's own, not empty
  } cases[] = {
      {dir + "M\u00efdi m\u00e4p.txt", 8, Status::kOk, "36 kick\n", ""},
      {dir + "empty", 8, Status::kOk, "", ""},
      {dir + "M\u00efdi m\u00e4p.txt", 7, Status::kTooLarge, "", "larger than 7 bytes"},
      {dir + "missing.txt", 8, Status::kMissing, "", "*"},
      {dir + "missing/map.txt", 8, Status::kMissing, "", "*"},
      {dir + "f\u00f6lder", 8, Status::kNotRegular, "", "a folder, not a regular file"},
      {device, 8, Status::kNotRegular, "", "a device, not a regular file"},
  };
  for (const auto& c : cases) {
    // The whole table runs even when one case fails, and each failure names its path.
    const RegularFile file = ReadRegularFile(c.path, c.bound);
    EXPECT_EQ(file.status, c.status) << c.path << ": " << file.reason;
    EXPECT_EQ(file.bytes, c.bytes) << c.path;
    if (c.reason == "*") {
      EXPECT_FALSE(file.reason.empty()) << c.path;
    } else {
      EXPECT_EQ(file.reason, c.reason) << c.path;
    }
  }
}

TEST(InputFileTest, StreamsTheFileFromItsStartAgainAndAgain) {
  TestFolder folder;
  std::string content;
  // 100000 bytes cycling through 251 values, so every value up to 250 appears many times.
  for (int i = 0; i < 100000; ++i) content += static_cast<char>(i % 251);  // past one buffer, every byte
  folder.Write("p\u00e4ttern.ktb", content);
  InputFile file;
  // Two rounds on the same object: the second Open must start again from the first byte, with a
  // clean error.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(file.Open(folder.path() + "p\u00e4ttern.ktb")) << file.error();
    EXPECT_EQ(file.size(), content.size());
    std::istream in(&file);
    // Reading through a std::istream exercises the object as a stream buffer until end of file.
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, content);
    EXPECT_EQ(file.error(), "");
  }
  // After a successful read, a missing path must still fail and be marked missing.
  EXPECT_FALSE(file.Open(folder.path() + "missing.ktb"));
  EXPECT_TRUE(file.missing());
  EXPECT_FALSE(file.error().empty());
  // A folder fails without being marked missing, and its reason is the exact text ReadRegularFile
  // passes on.
  EXPECT_FALSE(file.Open(folder.path()));
  EXPECT_FALSE(file.missing());
  EXPECT_EQ(file.error(), "a folder, not a regular file");
}

}  // namespace
}  // namespace tamboro
