#pragma once
// The options that may come before the pattern, GNU style. Parsing stops at
// the first argument that is not an option, so the original forms
// (`tamboro <pattern.ktb> [format [drumtype]]`) keep every behaviour they
// have; `--` ends the options for a pattern whose name starts with '-'.
//
//   tamboro --stems -o /music song.ktb 2

#include <optional>
#include <string>

#include "render/mix_length.h"
#include <utility>
#include <vector>

#include "audio/sample_encoding.h"

namespace tamboro {

struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;     // no status display; never waits for Enter
  bool stems = false;     // one file per drum beside the mix
  std::string output;     // a folder for the outputs, or the output's own name
  bool no_clobber = false; // an existing file keeps its name; the output takes the next
  bool normalize = false; // the mix's peak to -1 dBFS
  std::optional<double> gain_db;  // the mix scaled by this many dB
  bool midi = false;      // a MIDI file beside the audio
  bool midi_only = false; // the MIDI file, no audio
  std::optional<double> bpm;  // the MIDI file's tempo; else estimated
  int jobs = 0;               // conversions at once in a batch; 0: one per core
  bool info = false;          // describe the pattern instead of rendering it
  bool json = false;          // the description as JSON
  std::string plot;           // an SVG picture of the performance
  std::string home;           // the home folder, over every other choice
  // Settings over the configuration file's, for this run only.
  std::optional<int> format;  // --format: a code of the format table or kFormatAsk
  std::string format_text;    // --format as written, for the log
  std::optional<bool> stereo, reverse, reverb;
  std::string config;         // --config: another configuration file
  // Another kit: a Hydrogen kit or an SFZ instrument plays the drums.
  std::string kit;            // --kit: a path, or a kit's name in the kit folders
  bool list_kits = false;     // list the kits found, and stop
  std::vector<std::pair<int, std::string>> kit_map;  // --map DRUM=INSTRUMENT, in order
  std::optional<double> velocity;  // --velocity: which of the kit's layers play
  std::optional<int> mp3_quality;  // --mp3-quality: variable bitrate, 0 best to 9 smallest
  std::optional<int> mp3_bitrate;  // --mp3-bitrate: a constant bitrate, kbit/s
  // Rate, depth, dither, Ogg quality.
  std::optional<int> rate;          // --rate: the render's sample rate, Hz
  std::optional<SampleDepth> bits;  // --bits: the delivered files' depth
  bool no_dither = false;           // --no-dither: a cut to 16 bits without dither
  std::optional<double> ogg_quality;  // --ogg-quality: oggenc's scale
  // Length: how long the mix is and where its sound sits.
  std::optional<MixLength> length;  // --length: bars ("8") or seconds ("12.5s")
  std::optional<Tail> tail;         // --tail keep|cut|wrap: past the length
  bool trim = false;                // --trim: end at the last sound
  int repeat = 1;                   // --repeat N: the performance N times
  bool align = false;               // --align: reverse mode's sound at the hits' times
  // Loudness: the mix brought to a loudness by one gain, under a true-peak ceiling.
  std::optional<double> loudness_lufs;  // --loudness: the integrated loudness wanted
  std::optional<double> true_peak_db;   // --true-peak: the ceiling, dBTP; needs --loudness
  // Tags: written into the audio files when any of these is given.
  bool tags = false;                   // --tags: every tag with its default
  std::optional<std::string> title;    // --title: else the pattern's name
  std::optional<std::string> artist;   // --artist: else none
  std::optional<std::string> comment;  // --comment: else "made by TAMBORO <version> from <pattern>"
};

struct ParsedArguments {
  Options options;
  std::vector<std::string> rest;  // the pattern and what follows it
};

// False, with a message naming the option, for an unknown option or a
// missing or bad value.
bool ParseArguments(const std::vector<std::string>& args, ParsedArguments* parsed,
                    std::string* error);

// What --help prints: every option with an example, the formats, the drum
// types and the home folder's files. `program` is the name it was called
// by; `home` says which home folder is in use and why.
std::string HelpText(const std::string& program, const std::string& home);

// What --version prints.
std::string VersionText();

}  // namespace tamboro
