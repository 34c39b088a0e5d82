#include "app/usage.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/screen.h"
#include "support/captured_text.h"
#include "support/screen_model.h"

namespace tamboro {
namespace {

const char kUsage[] =
    "TAMBORO v.97a\n"
    "Please drop KTB file on TAMBORO or use commandline:\n"
    "  USAGE:  tamboro <KTB File> <format> <drumtype>\n"
    "    options:\n"
    "    Format\n"
    "     1=create mp3\n"
    "     2=create wav\n"
    "     3=create aiff\n"
    "     4=create flac\n"
    "     5=create ogg\n"
    "     (or the words mp3, wav, aiff, flac, ogg)\n"
    "    Drumtype: 0(360)  1(PS2/PS3)\n"
    "  *You may also set these in the config file\n"
    "    tamboro.cfg and the settings will be loaded\n"
    "Example:  tamboro myktb.ktb 2 1\n"
    "   Will output a wav file for the PS3.  Setting Drumtype is only necessary for\n"
    " KTBs created with Thumpbox 1.19 and below\n"
    "More options and settings: tamboro --help\n"
    "<Press Enter to exit>";

TEST(UsageTest, TerminalShowsTheNineteenLinesOnACleanScreenAndWaits) {
  ScreenModel model;
  Screen screen(model, true);
  screen.MoveTo(1, 20);
  screen.Write("Not a .KTB FILE");  // overwritten at once
  std::istringstream input("\nnext");
  ShowUsage(screen, input);

  std::istringstream lines(kUsage);
  std::string line;
  for (int row = 1; std::getline(lines, line); ++row) {
    EXPECT_EQ(model.Text(1, row, 80), line + std::string(80 - line.size(), ' ')) << row;
  }
  for (int row = 20; row <= 24; ++row) EXPECT_TRUE(model.RowBlank(row)) << row;
  EXPECT_EQ(model.cursor_row(), 19);
  EXPECT_EQ(model.cursor_column(), 22);  // behind "<Press Enter to exit>"
  EXPECT_GT(model.flushes(), 0) << "flushed before waiting";
  EXPECT_EQ(input.get(), 'n') << "the Enter was taken";
  EXPECT_TRUE(model.errors().empty());
}

TEST(UsageTest, PlainConsoleGetsTheSameLinesOnANewLine) {
  ScreenModel model;
  Screen screen(model, false);
  screen.Write("Error opening config file");
  std::istringstream input;
  ShowUsage(screen, input);
  EXPECT_EQ(model.raw(), std::string("Error opening config file\n") + kUsage);
}

// The clearing takes the message the run had shown; the reason comes back
// a blank row under the usage, cut to the width like every status line,
// and the cursor stays behind the prompt.
TEST(UsageTest, TerminalShowsTheReasonUnderTheUsage) {
  const std::string long_reason = "Too many arguments: " + std::string(100, 'x');
  for (const std::string& reason : {std::string("Error opening config file"), long_reason}) {
    ScreenModel model;
    Screen screen(model, true);
    screen.MoveTo(1, 22);
    screen.Write("Error opening config file");
    std::istringstream input("\n");
    ShowUsage(screen, input, "tamboro", {reason, /*on_console=*/true});

    std::istringstream lines(kUsage);
    std::string line;
    for (int row = 1; std::getline(lines, line); ++row) {
      EXPECT_EQ(model.Text(1, row, 80), line + std::string(80 - line.size(), ' ')) << row;
    }
    EXPECT_TRUE(model.RowBlank(20));
    if (reason.size() < 80) {
      EXPECT_EQ(model.Row(21), reason + std::string(80 - reason.size(), ' '));
    } else {
      // 78 characters and the ellipsis (the model shows its first byte).
      EXPECT_EQ(model.Row(21), reason.substr(0, 78) + "\xE2 ");
    }
    for (int row = 22; row <= 24; ++row) EXPECT_TRUE(model.RowBlank(row)) << row;
    EXPECT_EQ(model.cursor_row(), 19);
    EXPECT_EQ(model.cursor_column(), 22);
    EXPECT_TRUE(model.errors().empty());
  }
}

// Plain lines: the reason follows the usage, unless it is the line right
// above it already. A quiet run gives it to its errors instead.
TEST(UsageTest, PlainConsoleAddsTheReasonOnce) {
  const std::string reason = "Not a .KTB FILE";
  struct Case {
    bool quiet;
    bool on_console;
    std::string expected;
    std::string errors;
  };
  for (const Case& c : {Case{false, true, "\n" + reason + "\n" + kUsage, ""},
                        Case{false, false, kUsage + ("\n" + reason + "\n"), ""},
                        Case{true, false, kUsage, "tamboro: " + reason + "\n"}}) {
    ScreenModel model;
    testing::CollectingConsole errors;
    Screen screen = c.quiet ? Screen::Quiet(model, errors, "tamboro: ") : Screen(model, false);
    if (c.on_console) screen.Error("\n" + reason);
    std::istringstream input;
    ShowUsage(screen, input, "tamboro", {reason, c.on_console});
    EXPECT_EQ(model.raw(), c.expected) << c.quiet << c.on_console;
    EXPECT_EQ(errors.text(), c.errors) << c.quiet << c.on_console;
  }
}

// After the closing lines, whose last the cursor stays behind: the prompt
// on the next line, flushed before the wait; nothing when quiet.
TEST(UsageTest, PromptToCloseStandsOnALineOfItsOwn) {
  ScreenModel model;
  Screen screen(model, true);
  screen.MoveTo(1, 18);
  screen.Write("Created\nsong.wav\n..hopefully");
  PromptToClose(screen);
  EXPECT_EQ(model.Text(1, 20, 11), "..hopefully");
  EXPECT_EQ(model.Text(1, 21, 22), "<Press Enter to exit> ");
  EXPECT_EQ(model.cursor_row(), 21);
  EXPECT_EQ(model.cursor_column(), 22);
  EXPECT_GT(model.flushes(), 0) << "flushed before waiting";

  ScreenModel quiet_model;
  testing::CollectingConsole errors;
  Screen quiet = Screen::Quiet(quiet_model, errors, "tamboro: ");
  PromptToClose(quiet);
  EXPECT_EQ(quiet_model.raw(), "");
}

TEST(WaitForEnterTest, TakesOnlyALineEnd) {
  ScreenModel model;
  Screen screen(model, false);
  struct Case {
    const char* typed;
    int next;
  };
  for (Case c : {Case{"\n\n", '\n'}, Case{"x\n", 'x'}, Case{"", EOF}}) {
    std::istringstream input(c.typed);
    WaitForEnter(screen, input);
    EXPECT_EQ(input.get(), c.next) << c.typed;
  }
}

}  // namespace
}  // namespace tamboro
