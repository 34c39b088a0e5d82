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
  screen.Write(std::string("TAMBORO v") + kVersionText +
               "  Conversion Tool for Orvaldis Thumpbox\n"
      " The time has come to pick a file format:\n"
      "  1. MP3(Default)\n"
      "  2. wav\n"
      "  3. AIFF\n"
      "  4. FLAC\n"
      "  5. Ogg Vorbis\n"
      " Please Make a selection: ");
  screen.Flush();
  int answer = 0;
  if (input >> answer && answer >= kFormatWav && answer <= kFormatOggVorbis) return answer;
  return kFormatMp3;
}

}  // namespace tamboro
