#pragma once
// What one call of the program asks for, built once from the options and
// the arguments: what to make, from which patterns, where, in which format,
// with which settings over the configuration file's, and where each came
// from. A single run and every pattern of a batch read the same Request.
//
//   std::optional<Request> request = BuildRequest(parsed, home, program, &error);

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tag_request.h"
#include "render/render_pattern.h"

namespace tamboro {

struct ParsedArguments;
struct Settings;

enum class Action {
  kConvert,   // the audio (and what goes with it: stems, MIDI, picture)
  kDescribe,  // --info, --json: a description, nothing converted
  kMidiOnly,  // --midi-only: the MIDI file, no audio
};

struct MidiChoice {
  bool midi = false;          // a MIDI file beside the audio
  std::optional<double> bpm;  // its tempo; else estimated
};

// Settings the command line sets over the configuration file. Each unset
// one keeps the file's value.
struct SettingOverrides {
  std::optional<int> format;  // --format
  std::string format_text;    // as written
  std::optional<bool> stereo, reverse, reverb;
};

// --kit and what goes with it: the kit is read once for the whole call.
struct DrumKitRequest {
  std::string spec;                    // --kit as given: a path or a name
  std::vector<DrumChoice> by_hand;     // --map, in order
  double velocity = kDefaultVelocity;  // --velocity
  std::shared_ptr<const DrumKit> kit;  // read by the entry before any run
};

struct Request {
  Action action = Action::kConvert;
  // The arguments after the options: one pattern and what may follow it
  // (format, drum type), or several patterns.
  std::vector<std::string> args;
  std::vector<std::string> patterns;  // several: each converted or described on its own
  std::string program_name = "tamboro";  // as called, for the usage screen
  std::string home_dir;                  // ends in '/'; the log, the template, the samples
  std::string home_from;                 // what chose it, for --info
  std::string config_path;               // --config, else the home folder's tamboro.cfg
  bool config_given = false;             // by --config
  SettingOverrides overrides;
  std::string output;                    // -o: a folder, or the output's whole name
  RenderOptions render;                  // stems, the mix's level, -n
  MidiChoice midi;
  bool json = false;
  std::string plot;                      // --plot
  bool quiet = false;
  int jobs = 0;                          // a batch's conversions at once; 0: one per core
  DrumKitRequest kit;                      // --kit; no spec: the pattern's own samples
  // Rate, depth, dither, Ogg quality: as given, for the log and the format's check
  // (what the render takes is in `render`).
  std::optional<int> rate;          // --rate
  std::optional<SampleDepth> bits;  // --bits
  // Tags: --tags, --title, --artist, --comment; none given: no tags.
  std::optional<TagRequest> tags;

  bool several() const { return patterns.size() > 1; }
};

// Two or more arguments, all ending in ".ktb" (any case): several patterns.
bool AreSeveralPatterns(const std::vector<std::string>& args);

// The request of parsed options and arguments; none, with the reason, when
// options contradict each other (--format with a format after the pattern).
std::optional<Request> BuildRequest(const ParsedArguments& parsed, const std::string& home_dir,
                                    const std::string& home_from, const std::string& program_name,
                                    std::string* error);

// The overrides applied over the configuration's settings, each said in the
// log as the configuration's own lines are ("Reverb Enabled (--reverb)").
void ApplySettingOverrides(const Request& request, Settings& settings, std::ostream& log);

}  // namespace tamboro
