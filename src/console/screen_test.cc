#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_text.h"
#include "support/screen_model.h"

namespace tamboro {
namespace {

class TerminalScreenTest : public ::testing::Test {
 protected:
  // Fills every row with a letter, so the test sees what an operation blanks.
  void FillScreen() {
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      screen_.MoveTo(1, row);
      screen_.Write(std::string(ScreenModel::kColumns - 1, static_cast<char>('a' + row)));
    }
  }

  void ExpectHome() {
    EXPECT_EQ(model_.cursor_column(), 1);
    EXPECT_EQ(model_.cursor_row(), 18);
    EXPECT_TRUE(model_.errors().empty()) << model_.errors().front();
  }

  ScreenModel model_;
  Screen screen_{model_, true};
};

// A long status line is cut to the width, so it never wraps into the grid.
TEST_F(TerminalScreenTest, StatusLinesAreCutToTheWidth) {
  FillScreen();
  screen_.ClearStatusArea();
  screen_.WriteStatusLine(std::string(200, 'w'));
  EXPECT_EQ(model_.Text(1, 18, 78), std::string(78, 'w'));
  EXPECT_EQ(model_.Text(79, 18, 1), "\xe2");  // the first byte of the "…"
  EXPECT_TRUE(model_.RowBlank(19));
  EXPECT_NE(model_.raw().find(std::string(78, 'w') + "\u2026\n"), std::string::npos);
  screen_.ClearStatusArea();
  screen_.WriteStatusLine(std::string(79, 'x'));  // fits: whole
  EXPECT_EQ(model_.Text(1, 18, 79), std::string(79, 'x'));
  EXPECT_TRUE(model_.errors().empty());
}

TEST_F(TerminalScreenTest, ClearScreenBlanksEverythingAndGoesHome) {
  FillScreen();
  screen_.ClearScreen();
  for (int row = 1; row <= ScreenModel::kRows; ++row) EXPECT_TRUE(model_.RowBlank(row)) << row;
  ExpectHome();
}

TEST_F(TerminalScreenTest, ClearStatusAreaBlanksRows18To24Only) {
  FillScreen();
  screen_.ClearStatusArea();
  for (int row = 1; row <= 17; ++row) EXPECT_FALSE(model_.RowBlank(row)) << row;
  for (int row = 18; row <= 24; ++row) EXPECT_TRUE(model_.RowBlank(row)) << row;
  ExpectHome();
  screen_.Write("\nChecking config file\n");
  EXPECT_EQ(model_.Text(1, 19, 20), "Checking config file");
}

TEST_F(TerminalScreenTest, DrawHeaderDrawsBannerAndLabelsAndKeepsOtherRows) {
  FillScreen();
  screen_.DrawHeader();
  EXPECT_EQ(model_.Text(1, 1, 53), " TAMBORO v.97a  Conversion Tool for Orvaldis Thumpbox");
  EXPECT_EQ(model_.Text(54, 1, 1), "b");  // no blanks written after the banner
  for (int row : {5, 13}) {
    const std::string first = row == 5 ? "10" : "05";
    EXPECT_EQ(model_.Text(1, row, 7), "       ");
    EXPECT_EQ(model_.Text(8, row, 7), "Drum " + first);
    int number = row == 5 ? 9 : 4;
    for (int column : {23, 38, 53, 68}) {
      EXPECT_EQ(model_.Text(column, row, 7), "Drum 0" + std::to_string(number--)) << column;
    }
  }
  // Rows passed over by line ends keep what they showed.
  for (int row : {2, 3, 4, 6, 7, 12, 14, 17, 18}) {
    EXPECT_EQ(model_.Text(1, row, 1), std::string(1, static_cast<char>('a' + row))) << row;
  }
  ExpectHome();
}

TEST_F(TerminalScreenTest, BeatCellsSitInTheirDrumsColumns) {
  struct Case {
    int drum;
    int column;
    int label_row;
  };
  for (Case c : {Case{10, 7, 7}, Case{9, 22, 7}, Case{6, 67, 7}, Case{5, 7, 15}, Case{3, 37, 15},
                 Case{1, 67, 15}}) {
    SCOPED_TRACE(c.drum);
    screen_.ClearScreen();
    screen_.ShowBeatCell(c.drum, 1500, false);
    EXPECT_EQ(model_.Text(c.column, c.label_row, 14), "Added Beat at:");
    EXPECT_EQ(model_.Text(c.column, c.label_row + 1, 14), "1500ms        ");
    std::string label_row = model_.Row(c.label_row);
    label_row.replace(c.column - 1, 14, 14, ' ');
    EXPECT_EQ(label_row, std::string(80, ' ')) << "nothing outside the cell";
    ExpectHome();
  }
}

TEST_F(TerminalScreenTest, ShorterTimeLeavesNoDigitsOfTheLongerOne) {
  for (int drum : {2, 6}) {  // drum 6's cell ends at the last column
    screen_.ShowBeatCell(drum, 4000000000u, false);
    screen_.ShowBeatCell(drum, 7, false);
  }
  EXPECT_EQ(model_.Text(52, 16, 15), "7ms            ");
  EXPECT_EQ(model_.Text(67, 8, 14), "7ms           ");
  EXPECT_TRUE(model_.RowBlank(9)) << "nothing wraps past the last column";
  ExpectHome();
}

TEST_F(TerminalScreenTest, SecondariesTrackLabelAndABeatWrittenOverIt) {
  screen_.ShowBeatCell(10, 20, true);
  EXPECT_EQ(model_.Text(7, 7, 14), "Secondaries   ");
  EXPECT_EQ(model_.Text(7, 8, 15), "Track          ");
  screen_.ShowBeatCell(5, 20, true);
  EXPECT_EQ(model_.Text(7, 15, 11), "Secondaries");
  EXPECT_EQ(model_.Text(7, 16, 5), "Track");
  // A beat blanks what the cell showed.
  screen_.ShowBeatCell(5, 30, false);
  EXPECT_EQ(model_.Text(7, 16, 15), "30ms           ");
  ExpectHome();
}

TEST_F(TerminalScreenTest, StatusTextAfterABeatCellStartsAtRow18) {
  screen_.ShowBeatCell(6, 99, false);
  screen_.Write("Placing");
  EXPECT_EQ(model_.Text(1, 18, 7), "Placing");
}

TEST(PlainScreenTest, WritesPlainLinesInOrderWithoutSequencesOrCells) {
  ScreenModel model;
  Screen screen(model, false);
  screen.DrawHeader();
  screen.ShowBeatCell(3, 120, false);
  screen.ClearStatusArea();
  screen.Write("\nDrum Stream Empty\n");
  screen.ClearStatusArea();  // already at a line start: adds nothing
  screen.Write("Error opening KTB file");
  screen.ClearScreen();  // ends the unfinished line
  screen.MoveTo(1, 1);
  screen.Write("TAMBORO v.97a\n");
  EXPECT_EQ(model.raw(),
            " TAMBORO v.97a  Conversion Tool for Orvaldis Thumpbox\n"
            "\nDrum Stream Empty\n"
            "Error opening KTB file\n"
            "TAMBORO v.97a\n");
}

// A terminal shows a status message drawn again over itself once; plain
// lines write it once too. The same text after any other is written again.
TEST(PlainScreenTest, AStatusMessageDrawnAgainIsWrittenOnce) {
  for (bool terminal : {false, true}) {
    ScreenModel model;
    Screen screen(model, terminal);
    const auto status = [&](std::string_view text) {
      screen.ClearStatusArea();
      screen.WriteStatusLine(text);
    };
    for (int i = 0; i < 3; ++i) status("Cleaning up");
    for (int i = 0; i < 2; ++i) {
      screen.ClearStatusArea();
      screen.Write("\nDrum Stream Empty\n");
    }
    status("Constructing Drum 5");
    screen.ShowBeatCell(5, 0, false);
    status("Constructing Drum 5");
    for (int i = 0; i < 2; ++i) {  // a message in two parts
      screen.ClearStatusArea();
      screen.Write("Map");
      screen.Write(" for 360Kit\n");
    }
    status("Mixing down tracks");
    screen.WriteAlways("\nsaid in between\n");
    status("Mixing down tracks");
    if (terminal) {
      const std::string& raw = model.raw();
      size_t shown = 0;
      for (size_t at = raw.find("Cleaning up"); at != std::string::npos;
           at = raw.find("Cleaning up", at + 1)) {
        ++shown;
      }
      EXPECT_EQ(shown, 3u) << "the full screen draws each";
      continue;
    }
    EXPECT_EQ(model.raw(),
              "Cleaning up\n"
              "\nDrum Stream Empty\n"
              "Constructing Drum 5\n"
              "Map for 360Kit\n"
              "Map for 360Kit\n"
              "Mixing down tracks\n"
              "\nsaid in between\n"
              "Mixing down tracks\n");
  }
}

// Errors show where they always did; at the end, plain lines end the last
// one, and the full screen stays as it is.
TEST(PlainScreenTest, ErrorsShowInPlaceAndCloseEndsTheLastLine) {
  for (bool terminal : {false, true}) {
    ScreenModel model;
    Screen screen(model, terminal);
    screen.ClearStatusArea();
    screen.StatusError(std::string(100, 'w'));
    screen.Error("Error opening KTB file");
    screen.Close();
    const std::string& raw = model.raw();
    if (terminal) {
      EXPECT_NE(raw.find(std::string(78, 'w') + "\u2026\n"), std::string::npos) << "cut as a status line";
      EXPECT_TRUE(raw.ends_with("\nError opening KTB file")) << raw;
    } else {
      EXPECT_EQ(raw, std::string(100, 'w') + "\nError opening KTB file\n");
    }
  }
}

// Quiet: each error one line on the error writer, after the prefix; the
// closing lines on the console, their last line ended at the close.
TEST(QuietScreenTest, EachErrorIsOneLineOfItsOwn) {
  testing::CollectingConsole out;
  testing::CollectingConsole errors;
  Screen screen = Screen::Quiet(out, errors, "tamboro: ");
  screen.ClearStatusArea();
  screen.WriteStatusLine("Cleaning up");
  screen.StatusError("Drum 1: its track could not be made");
  screen.Error("Error opening KTB file");
  screen.Error("\nNot a .KTB FILE");
  screen.Error("\nFailed to create\nsong.wav\nno room", "Failed to create song.wav: no room");
  screen.Error("\n\nfirst\n\nsecond\n");
  screen.Error("\n");
  screen.WriteAlways("\nCreated\nsong.wav\n..hopefully");
  screen.Close();
  EXPECT_EQ(errors.text(),
            "tamboro: Drum 1: its track could not be made\n"
            "tamboro: Error opening KTB file\n"
            "tamboro: Not a .KTB FILE\n"
            "tamboro: Failed to create song.wav: no room\n"
            "tamboro: first; second\n");
  EXPECT_EQ(out.text(), "\nCreated\nsong.wav\n..hopefully\n");
}

}  // namespace
}  // namespace tamboro
