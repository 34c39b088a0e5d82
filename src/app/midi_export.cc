/*
 * Writes the pattern as a MIDI file and reports the outcome. ExportMidi reads the program folder's
 * MIDI map, writes the file, then builds one line: the written path with the tempo and its source,
 * or the path and the error. That line goes to the screen, as an error on failure, and then to the
 * log.
 */
#include "app/midi_export.h"

#include <cstdio>
#include <ostream>

#include "console/screen.h"
#include "midi/midi_map.h"
#include "midi/write_midi_file.h"

namespace tamboro {
namespace {

const char* SourceText(TempoSource source) {
  switch (source) {
    case TempoSource::kGiven: return "given";
    case TempoSource::kEstimated: return "estimated from the hits";
    case TempoSource::kDefault: return "too few hits to estimate: the default";
  }
  return "";
}

}  // namespace

bool ExportMidi(const PatternHeader& header, const PatternBody& body, const MidiRequest& request,
                Screen& screen, std::ostream& log) {
  MidiOptions options;
  options.bpm = request.bpm;
  std::string error;
  MidiSummary summary;
  // The lines name the file as it was written, under whichever name it took.
  std::string path = request.path;
  OnNameTaken on_taken;
  if (request.on_taken) {
    // The wrapper stores each name the handler picks into path, so the closing line names the file
    // actually written. With no handler, on_taken stays empty.
    on_taken.next_name = [&path, &request](const std::string& taken) {
      return path = request.on_taken.next_name(taken);
    };
  }
  // If the map cannot be read, the file is never written, and error holds the map's reason.
  const bool made = ReadMidiMap(request.program_dir + kMidiMapFileName, &options.map, &error) &&
                    WriteMidiFile(header, body, options, path, &summary, &error, on_taken);
  std::string line;
  if (made) {
    char tempo[128];
    // For example, an estimated tempo of 120 gives " (120.0 BPM, estimated from the hits)".
    std::snprintf(tempo, sizeof tempo, " (%.1f BPM, %s)", summary.bpm, SourceText(summary.source));
    line = "\n\nMIDI: " + path + tempo + "\n";
  } else {
    line = "\n\nThe MIDI file " + path + " was not made: " + error + "\n";
  }
  if (made) {
    screen.WriteAlways(line);
  } else {
    screen.Error(line);
  }
  screen.Flush();
  log << line;
  log.flush();
  return made;
}

}  // namespace tamboro
