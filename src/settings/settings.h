#pragma once
// The settings of a run: configuration file, then command-line overrides,
// with the kit's rule (kit/kit_type.h) applied by the app.

#include <array>
#include <cstdint>
#include <string>

namespace tamboro {

struct PanMapEntry {
  int channel = 0;                // the entry whose pan text this track takes
  std::string pan_text = "0.0";   // decimal text from -1 to 1
};
using PanMap = std::array<PanMapEntry, 10>;

struct Settings {
  uint8_t kit_type = 0;       // the kit's number (KitType): the argument's, else the kit map's
  int output_format = 0;      // kFormatAsk or a code of output_format.h's table;
                              // any integer from the command line
  uint8_t stereo = 0;
  uint8_t reverse = 0;
  uint8_t reverb = 0;
  bool drum_type_error = false;  // the drum-type argument names no kit
  PanMap pan_map;             // pan texts from the file; channels from the kit's rule
};

}  // namespace tamboro
