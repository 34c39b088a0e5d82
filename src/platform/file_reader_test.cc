/*
 * Tests that a file with a non-ASCII name reads in order and after seeks, that a moved reader goes
 * on reading it, and that a missing file and a folder give their reasons.
 */
#include "platform/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_folder.h"

namespace tamboro {
namespace {

// Built from char8_t so the bytes are taken as UTF-8 on every system.
std::filesystem::path Utf8(const std::string& path) { return std::u8string(path.begin(), path.end()); }

TEST(FileReaderTest, ReadsAFileOfAnyNameFromWhereverItIsAsked) {
  testing::TestFolder dir;
  const std::string path = dir.path() + "Caf\xc3\xa9 \xce\xa9 kick.wav";
  std::ofstream(Utf8(path), std::ios::binary) << "0123456789";
  std::string error;
  std::optional<FileReader> file = FileReader::Open(path, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->size(), 10u);
  char bytes[8] = {};
  EXPECT_EQ(file->Read(bytes, 4, &error), 4);
  EXPECT_EQ(std::string(bytes, 4), "0123");
  file->Seek(7);
  // From offset 7 of ten bytes three are left, so the eight-byte read gives 3.
  EXPECT_EQ(file->Read(bytes, sizeof bytes, &error), 3);
  EXPECT_EQ(std::string(bytes, 3), "789");
  EXPECT_EQ(file->Read(bytes, sizeof bytes, &error), 0);  // the end
  file->Seek(100);
  // Past the end a read gives 0, not a failure.
  EXPECT_EQ(file->Read(bytes, sizeof bytes, &error), 0);
  // Moved, it is still the one open file.
  FileReader moved = std::move(*file);
  moved.Seek(1);
  EXPECT_EQ(moved.Read(bytes, 2, &error), 2);
  EXPECT_EQ(std::string(bytes, 2), "12");
}

TEST(FileReaderTest, OnlyARegularFileIsOpened) {
  testing::TestFolder dir;
  std::filesystem::create_directories(Utf8(dir.path() + "Samples"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.path() + "missing.wav", "No such file or directory"},
      {dir.path() + "Samples", "a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(FileReader::Open(c.path, &error)) << c.path;
    // The reasons are compared word for word.
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

}  // namespace
}  // namespace tamboro
