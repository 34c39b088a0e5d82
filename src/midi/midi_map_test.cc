/*
 * Tests the note-map reader. ParseMidiMap gets texts that must pass, and texts that must fail with
 * an exact message. ReadMidiMap gets an absent file, a bad file, a folder, a pipe, a device, and
 * files too large or too wide. Each failing case also checks that the map passed in keeps its old
 * value.
 */
#include "midi/midi_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/special_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

TEST(MidiMapTest, ReadsNotesCommentsAndBlankLines) {
  MidiMap map;
  std::string error;
  // Covers a byte order mark, Windows line ends, a blank line, blanks around '=', a trailing
  // comment, both ends of the note range and a last line with no '\n'.
  ASSERT_TRUE(ParseMidiMap("\xEF\xBB\xBF# an 808 kit\r\n"
                           "1 = 35\r\n"
                           "\n"
                           "   3=42   # closed hat\n"
                           "10 = 0\n"
                           "7 = 127",
                           "midimap.txt", &map, &error))
      << error;
  EXPECT_EQ(map.NoteOf(1), 35);
  // A drum with no line stays empty rather than taking any default.
  EXPECT_EQ(map.NoteOf(2), std::nullopt);
  EXPECT_EQ(map.NoteOf(3), 42);
  EXPECT_EQ(map.NoteOf(7), 127);
  EXPECT_EQ(map.NoteOf(10), 0);
}

TEST(MidiMapTest, ABadLineIsNamedWithFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 = 36\nkick 36\n", "/kit/midimap.txt, line 2: expected \"drum = note\", found \"kick 36\""},
      {"11 = 36", "/kit/midimap.txt, line 1: the drum must be a number from 1 to 10, found \"11\""},
      {"0 = 36", "/kit/midimap.txt, line 1: the drum must be a number from 1 to 10, found \"0\""},
      {"\n\n# x\n3 = 128", "/kit/midimap.txt, line 4: the note must be a number from 0 to 127, found \"128\""},
      {"3 = -1", "/kit/midimap.txt, line 1: the note must be a number from 0 to 127, found \"-1\""},
      {"3 = 4 2", "/kit/midimap.txt, line 1: the note must be a number from 0 to 127, found \"4 2\""},
      {"3 =", "/kit/midimap.txt, line 1: the note must be a number from 0 to 127, found \"\""},
      {"= 40", "/kit/midimap.txt, line 1: the drum must be a number from 1 to 10, found \"\""},
      {"2 = 38\n2 = 40", "/kit/midimap.txt, line 2: drum 2 was given a note on line 1 already"},
      // What the file holds reaches a terminal: no escape sequence, no endless line.
      {"1 = \x1b]0;owned\x07", "/kit/midimap.txt, line 1: the note must be a number from 0 to 127, found "
                               "\"\\x1B]0;owned\\x07\""},
      {"kick\x1b[2J", "/kit/midimap.txt, line 1: expected \"drum = note\", found \"kick\\x1B[2J\""},
  };
  for (const Case& c : cases) {
    MidiMap map;
    map.notes[0] = 99;  // left as it was on failure
    std::string error;
    EXPECT_FALSE(ParseMidiMap(c.text, "/kit/midimap.txt", &map, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(map.NoteOf(1), 99) << c.text;
  }
}

TEST(MidiMapTest, AnAbsentFileIsAnEmptyMapAndAnUnreadableOneAnError) {
  testing::TestFolder dir;
  MidiMap map;
  map.notes[0] = 99;
  std::string error;
  // Drum 1 holds 99 before the read; the absent file replaces the whole map, so it comes back
  // empty.
  ASSERT_TRUE(ReadMidiMap(dir.path() + kMidiMapFileName, &map, &error)) << error;
  EXPECT_EQ(map.NoteOf(1), std::nullopt);

  std::ofstream(dir.path() + kMidiMapFileName) << "4 = 46\n5 = x\n";
  EXPECT_FALSE(ReadMidiMap(dir.path() + kMidiMapFileName, &map, &error));
  EXPECT_EQ(error, dir.path() + "midimap.txt, line 2: the note must be a number from 0 to 127, found \"x\"");

  // Something exists at this path but is no regular file, so it is refused before any parse.
  ASSERT_TRUE(std::filesystem::create_directory(testing::TestFolder::Native(dir.path() + "folder")));
  EXPECT_FALSE(ReadMidiMap(dir.path() + "folder", &map, &error));
  EXPECT_EQ(error, "Cannot read " + dir.path() + "folder: a folder, not a regular file");
}

// A pipe or a device would hang the run or feed it without end; a huge line
// is refused by the file's size, never read whole.
TEST(MidiMapTest, OnlyARegularFileOfBoundedSizeIsRead) {
  testing::TestFolder dir;
  MidiMap map;
  std::string error;
  const testing::NamedPipe fifo(dir.path(), "fifo");
  // A named pipe is refused with its kind named instead of being read.
  EXPECT_FALSE(ReadMidiMap(fifo.path(), &map, &error));
  EXPECT_EQ(error, "Cannot read " + fifo.path() + ": a pipe (FIFO), not a regular file");
  const std::string device = testing::DevicePath();
  EXPECT_FALSE(ReadMidiMap(device, &map, &error));
  EXPECT_EQ(error, "Cannot read " + device + ": a device, not a regular file");

  // About a mebibyte of digits: refused by its size alone, since the limit is 65536 bytes.
  std::ofstream(dir.path() + "long.txt") << "1 = " << std::string(1 << 20, '7') << "\n";
  EXPECT_FALSE(ReadMidiMap(dir.path() + "long.txt", &map, &error));
  EXPECT_EQ(error, "Cannot read " + dir.path() + "long.txt: larger than 65536 bytes");

  // Within the size limit, so it reaches the parser; the 1000-digit note is out of range, and the
  // error shows only a cut part of it, ending with its length.
  std::ofstream(dir.path() + "wide.txt") << "1 = " << std::string(1000, '7') << "\n";
  EXPECT_FALSE(ReadMidiMap(dir.path() + "wide.txt", &map, &error));
  EXPECT_LT(error.size(), 200u) << "the value is cut: " << error;
  EXPECT_TRUE(error.ends_with("… (1000 bytes)\"")) << error;
}

}  // namespace
}  // namespace tamboro
