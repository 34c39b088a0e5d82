/*
 * Builds the whole format menu as one string, writes it at the top left of a cleared screen and
 * reads one integer. A code is kept only when FindOutputFormat knows it.
 */
#include "render/format_menu.h"

#include <istream>
#include <string>

#include "console/screen.h"
#include "console/version.h"
#include "settings/output_format.h"

namespace tamboro {

int AskOutputFormat(Screen& screen, std::istream& input) {
  screen.ClearScreen();
  screen.MoveTo(1, 1);
  std::string menu = std::string("TAMBORO v") + kVersionText +
                     "  Conversion Tool for Orvaldis Thumpbox\n"
                     " The time has come to pick a file format:\n";
  for (const OutputFormat& format : OutputFormats()) {
    menu += "  " + std::to_string(format.code) + ". " + std::string(format.menu_label) + "\n";
  }
  screen.Write(menu + " Please Make a selection: ");
  screen.Flush();
  int answer = 0;
  // A wrong code, text that is not a number and end of input all fail this test, so each one falls
  // back to kDefaultFormat.
  if (input >> answer && FindOutputFormat(answer) != nullptr) return answer;
  return kDefaultFormat;
}

}  // namespace tamboro
