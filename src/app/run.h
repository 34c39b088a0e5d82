#pragma once
// One run of the program: from the command line to the rendered pattern.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "render/output_names.h"
#include "render/render_pattern.h"

namespace tamboro {

class Clock;
class Screen;

// Renders a loaded pattern; a function so tests can run the driver without audio.
using RenderFunction = std::function<RenderOutcome(RenderJob& job, std::ostream& log)>;

struct MidiChoice {
  bool midi = false;       // a MIDI file beside the audio
  bool midi_only = false;  // the MIDI file, no audio
  std::optional<double> bpm;
};

struct InfoChoice {
  bool on = false;
  bool json = false;
};

struct RunEnv {
  Screen& screen;
  std::istream& input;       // the wait for Enter, the format menu
  Clock& clock;
  std::string program_dir;   // holds the log, the configuration and the template; ends in '/'
  RenderFunction render;
  std::string program_name = "tamboro";  // as it was called, for the usage screen
  RenderOptions render_options = {};      // from the command line's options
  std::string output;                     // -o: a folder, or the output's whole name
  MidiChoice midi = {};                   // --midi, --midi-only, --bpm
  std::string log_name = kLogName;        // in the program folder
  InfoChoice info = {};                   // --info, --json: describe, do not render
  std::string plot;                       // --plot: the picture's file
  std::string home_from;                  // what chose program_dir, for --info
  std::string* stop_reason = nullptr;     // when set, why a run stopped before rendering
};

// The program's exit status, whatever happened: the run has always ended
// with 1, and scripts that call it may rely on that.
inline constexpr int kExitStatus = 1;

// args: the user's arguments (pattern file, format, drum type). The render's
// outcome, or none when the run stopped before rendering.
std::optional<RenderOutcome> Run(const std::vector<std::string>& args, RunEnv& env);

// The program's entry: the options, then the real console, clock, program
// folder and renderer. Returns kExitStatus (0 for --help and --version).
int RunMain(int argc, char** argv);

}  // namespace tamboro
