#pragma once
// --midi and --midi-only: the pattern as a Standard MIDI File beside the
// audio, named like the mix ("song_03-15-08_02.05PM.mid"), with the
// program folder's midimap.txt and the tempo given or estimated.

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/output_file.h"

namespace tamboro {

class Screen;
struct PatternHeader;
struct PatternBody;

struct MidiRequest {
  std::string program_dir;    // where midimap.txt may lie
  std::string path;           // the file to write
  std::optional<double> bpm;  // --bpm; else estimated
  OnNameTaken on_taken = {};  // path's file replaced, or kept and the next name taken
};

// Writes the file and says so after what the screen and the log said last
// ("MIDI: <path> (<bpm> BPM, <how>)"), or why it could not be made. True
// when the file was written; request.on_taken learns of a name taken.
bool ExportMidi(const PatternHeader& header, const PatternBody& body, const MidiRequest& request,
                Screen& screen, std::ostream& log);

}  // namespace tamboro
