#pragma once

#include <iosfwd>

namespace tamboro {

class Screen;

// Shows the format menu (a line per output format) at the top of a cleared
// screen and reads the answer: a format's code as given; anything else, an
// unreadable answer or the end of input, kDefaultFormat (MP3).
int AskOutputFormat(Screen& screen, std::istream& input);

}  // namespace tamboro
