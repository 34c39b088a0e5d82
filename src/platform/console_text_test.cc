#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamboro {
namespace {

// Every sequence the screen writes, what may come after one, and the ones
// cut at the end of a write, which wait for their rest.
TEST(ControlSequenceTest, ReadsTheScreensSequencesWholeAndWaitsForACutOne) {
  struct Case {
    std::string text;
    size_t length;
    char final;
    bool private_mode;
    std::vector<int> parameters;
  };
  const Case cases[] = {
      {"\x1b[18;1HConstructing", 7, 'H', false, {18, 1}},
      {"\x1b[H\x1b[2J", 3, 'H', false, {}},
      {"\x1b[2K", 4, 'K', false, {2}},
      {"\x1b[K", 3, 'K', false, {}},
      {"\x1b[0m\x1b[?25h", 4, 'm', false, {0}},
      {"\x1b[?25h\n", 6, 'h', true, {25}},
      {"\x1b[;5H", 5, 'H', false, {0, 5}},
      // Cut: nothing yet.
      {"\x1b", 0, 0, false, {}},
      {"\x1b[", 0, 0, false, {}},
      {"\x1b[18;", 0, 0, false, {}},
      {"\x1b[?2", 0, 0, false, {}},
      // No CSI: the escape with its character, or alone before text.
      {"\x1b" "7x", 2, 0, false, {}},
      {"\x1b\xc3\xa9", 1, 0, false, {}},
      // Broken off by a byte no sequence holds: up to it, done nothing with.
      {"\x1b[12\nnext", 4, 0, false, {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(1));
    const ControlSequence sequence = ReadControlSequence(c.text);
    EXPECT_EQ(sequence.length, c.length);
    EXPECT_EQ(sequence.final, c.final);
    EXPECT_EQ(sequence.private_mode, c.private_mode);
    EXPECT_EQ(sequence.parameters, c.parameters);
  }
}

TEST(ControlSequenceTest, ASequenceWithoutEndStopsAtABound) {
  const std::string endless = "\x1b[" + std::string(200, '1');
  const ControlSequence sequence = ReadControlSequence(endless);
  EXPECT_GT(sequence.length, 2u);
  EXPECT_LT(sequence.length, endless.size());
  EXPECT_EQ(sequence.final, 0);
}

TEST(WholeUtf8LengthTest, LeavesOnlyACutLastCharacter) {
  struct Case {
    std::string text;
    size_t whole;
  };
  const Case cases[] = {
      {"", 0},
      {"Created\n", 8},
      {"\xc3\xa9", 2},              // é whole
      {"a\xc3", 1},                 // é cut after its first byte
      {"a\xe2\x80", 1},             // … cut after two of three
      {"\xe2\x80\xa6", 3},          // … whole
      {"\xf0\x9f\xa5", 0},          // a drum (U+1F941) cut after three of four
      {"\xf0\x9f\xa5\x81", 4},      // the drum whole
      {"a\x80\x80\x80\x80", 5},     // continuation bytes with no start: shown as they are
      {"a\xff", 2},                 // a byte UTF-8 never uses
  };
  for (const Case& c : cases) EXPECT_EQ(WholeUtf8Length(c.text), c.whole) << c.text.size() << " bytes";
}

}  // namespace
}  // namespace tamboro
