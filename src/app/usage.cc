#include "app/usage.h"

#include <istream>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/version.h"
#include "settings/output_format.h"

namespace tamboro {
namespace {

// The usage fills rows 1 to 19 and ends with this prompt; the reason sits a
// blank row below it.
constexpr char kPrompt[] = "<Press Enter to exit>";
constexpr int kPromptRow = 19;

// A line per format of the table, in the usage's own form, then the words.
std::string FormatLines() {
  std::string lines;
  std::string words;
  for (const OutputFormat& format : OutputFormats()) {
    lines += "     " + std::to_string(format.code) + "=create " + std::string(format.word) + "\n";
    words += (words.empty() ? "" : ", ") + std::string(format.word);
  }
  return lines + "     (or the words " + words + ")\n";
}
constexpr int kReasonRow = kPromptRow + 2;

}  // namespace

void WaitForEnter(Screen& screen, std::istream& input) {
  screen.Flush();
  if (screen.quiet()) return;  // a quiet run never waits
  if (input.peek() == '\n') input.get();
}

void PromptToClose(Screen& screen) {
  screen.Write(std::string("\n") + kPrompt);
  screen.Flush();
}

void ShowUsage(Screen& screen, std::istream& input, const std::string& program, const UsageReason& reason) {
  screen.ClearScreen();
  screen.MoveTo(1, 1);
  screen.WriteAlways(std::string("TAMBORO v") + kVersionText +
               "\n"
      "Please drop KTB file on TAMBORO or use commandline:\n"
      "  USAGE:  " + program + " <KTB File> <format> <drumtype>\n"
      "    options:\n"
      "    Format\n" + FormatLines() +
      "    Drumtype: 0(360)  1(PS2/PS3)\n"
      "  *You may also set these in the config file\n"
      "    tamboro.cfg and the settings will be loaded\n"
      "Example:  " + program + " myktb.ktb 2 1\n"
      "   Will output a wav file for the PS3.  Setting Drumtype is only necessary for\n"
      " KTBs created with Thumpbox 1.19 and below\n"
      "More options and settings: " + program + " --help\n" +
      kPrompt);
  if (!reason.text.empty()) {
    if (screen.terminal() && !screen.quiet()) {
      // The clearing took whatever the run had said; the prompt keeps the cursor.
      screen.MoveTo(1, kReasonRow);
      screen.WriteStatusLine(reason.text);
      screen.MoveTo(static_cast<int>(std::string_view(kPrompt).size()) + 1, kPromptRow);
    } else if (!reason.on_console) {
      screen.Error("\n" + reason.text + "\n");
    }
  }
  WaitForEnter(screen, input);
}

}  // namespace tamboro
