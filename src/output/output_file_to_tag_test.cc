/*
 * Checks that tag edits made through a TagStream over an OutputFileToTag leave the file exactly as
 * the same edit leaves a string. For each case it writes a 2.5 MiB body, applies the edit through
 * the stream, and compares the stream's reported length and first 64 bytes. It then commits and
 * compares the whole file as read back from disk.
 */
#include "output/output_file_to_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_folder.h"
#include "tagging/tag_stream.h"

namespace tamboro {
namespace {

using testing::TestFolder;

// TagLib grows and shrinks a file's start and middle through insert and
// removeBlock: each edit, at the start, inside and at the end, moved over
// more than one block of the stream's own (1 MiB), against the same edit
// of a string.
TEST(OutputFileToTagTest, InsertsAndRemovalsMoveTheRestOfTheFileIntact) {
  std::string body;
  // Appends decimal numbers and commas until the body reaches at least 5 << 19 = 2,621,440 bytes,
  // so the content varies along the file and a shifted or dropped block shows in the comparison.
  for (int i = 0; body.size() < (size_t{5} << 19); ++i) body += std::to_string(i) + ",";  // 2.5 MiB
  const TagLib::ByteVector tag("ID3-TAG-DATA", 12);
  // Each case names the edit, applies it to the stream, and builds the expected content from an
  // untouched copy of the body.
  const struct {
    const char* name;
    void (*edit)(TagStream& stream, const TagLib::ByteVector& tag);
    // The body is taken by value, so each case's replace or erase works on its own copy and never
    // changes the shared body.
    std::string (*expected)(std::string body, const std::string& tag);
  } cases[] = {
      {"insert at the start",
       [](TagStream& s, const TagLib::ByteVector& t) { s.insert(t, 0, 0); },
       [](std::string b, const std::string& t) { return t + b; }},
      {"insert inside, replacing fewer bytes",
       [](TagStream& s, const TagLib::ByteVector& t) { s.insert(t, 1000, 5); },
       [](std::string b, const std::string& t) { return b.replace(1000, 5, t); }},
      {"insert inside, replacing more bytes",
       [](TagStream& s, const TagLib::ByteVector& t) { s.insert(t, 1000, 40); },
       [](std::string b, const std::string& t) { return b.replace(1000, 40, t); }},
      {"insert in place of as many bytes",
       [](TagStream& s, const TagLib::ByteVector& t) { s.insert(t, 7, 12); },
       [](std::string b, const std::string& t) { return b.replace(7, 12, t); }},
      {"append at the end",
       [](TagStream& s, const TagLib::ByteVector& t) { s.insert(t, static_cast<unsigned long>(s.length()), 0); },
       [](std::string b, const std::string& t) { return b + t; }},
      {"remove at the start",
       [](TagStream& s, const TagLib::ByteVector&) { s.removeBlock(0, 3000); },
       [](std::string b, const std::string&) { return b.erase(0, 3000); }},
      {"remove past the end",
       [](TagStream& s, const TagLib::ByteVector&) { s.removeBlock(static_cast<unsigned long>(s.length()) - 10, 100); },
       [](std::string b, const std::string&) { return b.erase(b.size() - 10); }},
      {"truncate",
       [](TagStream& s, const TagLib::ByteVector&) { s.truncate(20); },
       [](std::string b, const std::string&) { return b.substr(0, 20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so no case sees the file another left behind.
    TestFolder folder;
    std::string error;
    {
      std::optional<OutputFile> out = OutputFile::Create(folder.path() + "song.mp3", &error);
      ASSERT_TRUE(out) << error;
      ASSERT_TRUE(out->WriteAll(body.data(), body.size(), &error)) << error;
      OutputFileToTag target(*out);
      TagStream stream(target);
      c.edit(stream, tag);
      // An empty failure text means the stream reported no error during the edit.
      EXPECT_EQ(stream.failure(), "");
      const std::string expected = c.expected(body, std::string(tag.data(), tag.size()));
      EXPECT_EQ(stream.length(), static_cast<long>(expected.size()));
      // What TagLib reads back from the stream is the edited file too.
      stream.seek(0);
      // Reads through the stream before Commit, so this checks TagLib's own view of the edited
      // file and not only the bytes on disk.
      const TagLib::ByteVector start = stream.readBlock(64);
      EXPECT_EQ(std::string(start.data(), start.size()), expected.substr(0, 64));
      // The file is only read back from the folder after Commit succeeds.
      ASSERT_TRUE(out->Commit(&error)) << error;
      // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch is not printed as two
      // multi-megabyte strings.
      EXPECT_TRUE(folder.Read("song.mp3") == expected) << "the edited file differs";
    }
  }
}

}  // namespace
}  // namespace tamboro
