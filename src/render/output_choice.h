#pragma once
// -o PATH, checked before anything is rendered: an existing folder takes
// the outputs under their usual names; any other PATH is the output's
// whole name, and its extension says the format. Either way the folder
// must be there and writable.
//
//   ChooseOutput("nodir/x.wav", ...).problem -> "The output folder nodir/ does not exist"

#include <string>

namespace tamboro {

struct OutputChoice {
  std::string folder;   // PATH is a folder: it, ending in a separator
  std::string file;     // PATH is the output's whole name
  int format = 0;       // with `file` (not --midi-only): the format it names
  std::string problem;  // why PATH is refused, naming it; empty when it is not
};

// format_given: a format came with the pattern; format: the one in use.
OutputChoice ChooseOutput(const std::string& path, bool midi_only, bool format_given, int format);

}  // namespace tamboro
