/*
 * Each test writes raw bytes to a temporary file and checks what ReadPatternHeader returns: the
 * layout and kit count, the exact log text with a fixed start time in UTC, and the problem text
 * and kind when the path cannot be opened or the file is too short.
 */
#include "pattern/read_pattern_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "support/environment_setting.h"
#include "support/ktb_builder.h"
#include "support/special_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// A fixed start time, read with the zone set to UTC in SetUp, keeps the "Started:" line the same
// on every machine.
constexpr std::time_t kStart = 1796306709;  // Thu Dec 03 14:05:09 2026 UTC

class ReadPatternHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseTimeZone("UTC"); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // Binary mode writes the bytes unchanged, including zero bytes inside the tag.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  testing::TestFolder folder_;
  const std::filesystem::path dir_ = testing::TestFolder::Native(folder_.path());
};

TEST_F(ReadPatternHeaderTest, NewLayoutLogsTagTimePathAndKits) {
  std::string path = Write("song.ktb", KtbBuilder::NewLayout().Tag("KTB02").Kits(1).Build());
  HeaderResult r = ReadPatternHeader(path, kStart);
  ASSERT_FALSE(r.problem.has_value()) << KtbProblemText(*r.problem);
  EXPECT_TRUE(r.header.new_layout);
  EXPECT_EQ(r.header.drum_count, 10);
  EXPECT_EQ(r.header.kits, 1u);
  EXPECT_EQ(r.header.start_time, kStart);
  // The empty line after "Started:" appears because the calendar text already ends in a line end.
  EXPECT_EQ(r.log,
            "KTB version: KTB02\n"
            "Started: Thu Dec 03 14:05:09 2026\n"
            "\n"
            "Input File:\n" +
                path + "\nKits: 1\n");
}

TEST_F(ReadPatternHeaderTest, OldLayoutIsKtbOldWithoutKitsLine) {
  std::string path = Write("old.ktb", KtbBuilder::OldLayout().Sample(0, "kick.wav").Build());
  HeaderResult r = ReadPatternHeader(path, kStart);
  ASSERT_FALSE(r.problem.has_value());
  EXPECT_FALSE(r.header.new_layout);
  EXPECT_EQ(r.header.drum_count, 5);
  EXPECT_EQ(r.log, "KTB version: KTBold\nStarted: Thu Dec 03 14:05:09 2026\n\nInput File:\n" + path + "\n");
}

TEST_F(ReadPatternHeaderTest, TagEndsAtItsFirstZeroByte) {
  // The tag "KT\0B2" is logged only as "KT". A kit count above the range of a signed 32-bit
  // integer is still printed as an unsigned number.
  std::string path = Write("t.ktb", KtbBuilder::NewLayout().Tag(std::string("KT\0B2", 5)).Kits(4000000000u).Build());
  HeaderResult r = ReadPatternHeader(path, kStart);
  ASSERT_FALSE(r.problem.has_value());
  EXPECT_NE(r.log.find("KTB version: KT\nStarted"), std::string::npos);
  EXPECT_NE(r.log.find("Kits: 4000000000\n"), std::string::npos);
}

// The system's reason for a path that cannot be opened, or that a folder,
// FIFO or device is no file; nothing to log.
TEST_F(ReadPatternHeaderTest, WhatCannotBeOpenedSaysWhy) {
  const testing::NamedPipe pipe(folder_.path(), "fifo.ktb");
  const std::string& fifo = pipe.path();
  const std::string device = testing::DevicePath();
  const std::string missing = (dir_ / "missing.ktb").string();
  // Paths that are missing, a folder, a FIFO or a device are all refused as kCannotOpen, and each
  // message says why.
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {missing, "Error opening KTB file: " + missing + ": No such file or directory"},
           {dir_.string(), "Error opening KTB file: " + dir_.string() + ": a folder, not a regular file"},
           {fifo, "Error opening KTB file: " + fifo + ": a pipe (FIFO), not a regular file"},
           {device, "Error opening KTB file: " + device + ": a device, not a regular file"},
       }) {
    HeaderResult r = ReadPatternHeader(path, kStart);
    ASSERT_TRUE(r.problem.has_value()) << path;
    EXPECT_EQ(r.problem->kind, KtbProblemKind::kCannotOpen);
    EXPECT_EQ(KtbProblemText(*r.problem), text);
    EXPECT_EQ(r.log, "");
  }
}

// The header is nine bytes, so an 8-byte file is one short; only a file of zero bytes gets "is
// empty".
TEST_F(ReadPatternHeaderTest, FileShorterThanTheHeaderIsDamaged) {
  struct Case {
    std::string bytes;
    std::string problem_end;
  } cases[] = {
      {"", " is empty"},
      {"K", " ends inside the header"},
      {"KTB02abc", " ends inside the header"},
  };
  for (const Case& c : cases) {
    std::string path = Write("short.ktb", c.bytes);
    HeaderResult r = ReadPatternHeader(path, kStart);
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(KtbProblemText(*r.problem), "KTB file is damaged: " + path + c.problem_end);
    EXPECT_EQ(r.log, "");
  }
}

}  // namespace
}  // namespace tamboro
