#pragma once
// A one-character setting of the configuration whose value was read
// otherwise than it was written: the reading goes on to the next character
// the setting takes, wherever it stands, and the warning says so.
//
//   tamboro.cfg line 14: reverse "maybe" is not 1 or 0: read as 1 (from line 15)

#include <optional>
#include <string>

namespace tamboro {

struct ConfigWarning {
  std::string file;            // the configuration's name
  int line = 0;                // of the setting's equals sign
  std::string setting;         // "reverse"
  std::string accepted;        // "1 or 0"
  std::string written;         // what stands after the equals sign on its line, shown safely
  std::optional<int> read_as;  // none when the rest of the file holds nothing the setting takes
  int read_line = 0;           // the line it was read from
};

std::string ConfigWarningText(const ConfigWarning& warning);

}  // namespace tamboro
