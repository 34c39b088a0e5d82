#include "app/usage.h"

#include <istream>
#include <string>

#include "console/screen.h"
#include "console/version.h"

namespace tamboro {

void WaitForEnter(Screen& screen, std::istream& input) {
  screen.Flush();
  if (screen.quiet()) return;  // a quiet run never waits
  if (input.peek() == '\n') input.get();
}

void ShowUsage(Screen& screen, std::istream& input, const std::string& program) {
  screen.ClearScreen();
  screen.MoveTo(1, 1);
  screen.WriteAlways(std::string("TAMBORO v") + kVersionText +
               "\n"
      "Please drop KTB file on TAMBORO or use commandline:\n"
      "  USAGE:  " + program + " <KTB File> <format> <drumtype>\n"
      "    options:\n"
      "    Format\n"
      "     1=create mp3\n"
      "     2=create wav\n"
      "     3=create aiff\n"
      "    Drumtype: 0(360)  1(PS2/PS3)\n"
      "  *You may also set these in the config file\n"
      "    tamboro.cfg and the settings will be loaded\n"
      "Example:  " + program + " myktb.ktb 2 1\n"
      "   Will output a wav file for the PS3.  Setting Drumtype is only necessary for\n"
      " KTBs created with Thumpbox 1.19 and below\n"
      "<Press Enter to exit>");
  WaitForEnter(screen, input);
}

}  // namespace tamboro
