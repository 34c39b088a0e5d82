/*
 * Checks that WriteAtStart replaces only the first bytes of an existing file with a non-ASCII
 * name. It also checks that a missing file fails to open and is not created.
 */
#include "platform/write_in_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_folder.h"

namespace tamboro {
namespace {

// Building the path from a u8string makes its bytes read as UTF-8 on every platform.
std::filesystem::path Utf8(const std::string& path) { return std::u8string(path.begin(), path.end()); }

TEST(WriteInPlaceTest, OverwritesTheStartAndNothingElse) {
  testing::TestFolder dir;
  const std::string path = dir.path() + "Caf\xc3\xa9.mp3";
  std::ofstream(Utf8(path), std::ios::binary) << "..........frames";
  std::string error;
  ASSERT_EQ(WriteAtStart(path, "INFO", 4, &error), InPlace::kWritten) << error;
  std::ifstream in(Utf8(path), std::ios::binary);
  // Four bytes go over sixteen: "..........frames" becomes "INFO......frames", and the length is
  // unchanged.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "INFO......frames");

  EXPECT_EQ(WriteAtStart(dir.path() + "missing.mp3", "INFO", 4, &error), InPlace::kCannotOpen);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(Utf8(dir.path() + "missing.mp3")));
}

}  // namespace
}  // namespace tamboro
