#include "app/options.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>

#include "console/version.h"

namespace tamboro {
namespace {

enum LongOnly { kStems = 256, kHelp, kVersion, kNormalize, kGain, kMidi, kMidiOnly, kBpm, kInfo, kJson, kPlot, kHome };

// Tempos a drum pattern may have; beyond them a number is a mistake.
constexpr double kSlowestBpm = 20;
constexpr double kFastestBpm = 400;

// A gain beyond this is a typing mistake, not a level.
constexpr double kMaxGainDb = 60;

// '+': stop at the first argument that is not an option; ':' first: a
// missing value is told apart from an unknown option.
constexpr char kShortOptions[] = "+:qno:j:";
// More conversions at once than this only wait on each other.
constexpr long kMaxJobs = 64;

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"quiet", no_argument, nullptr, 'q'},
    {"output", required_argument, nullptr, 'o'},
    {"no-clobber", no_argument, nullptr, 'n'},
    {"jobs", required_argument, nullptr, 'j'},
    {"stems", no_argument, nullptr, kStems},
    {"normalize", no_argument, nullptr, kNormalize},
    {"gain", required_argument, nullptr, kGain},
    {"midi", no_argument, nullptr, kMidi},
    {"midi-only", no_argument, nullptr, kMidiOnly},
    {"bpm", required_argument, nullptr, kBpm},
    {"info", no_argument, nullptr, kInfo},
    {"json", no_argument, nullptr, kJson},
    {"plot", required_argument, nullptr, kPlot},
    {"home", required_argument, nullptr, kHome},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, ParsedArguments* parsed,
                    std::string* error) {
  *parsed = ParsedArguments{};
  // getopt_long wants a C argument vector and keeps its place in globals;
  // optind = 0 starts it afresh.
  std::vector<std::string> copies = {"tamboro"};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  optind = 0;
  opterr = 0;
  Options& o = parsed->options;
  while (true) {
    const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      case kStems: o.stems = true; break;
      case kNormalize: o.normalize = true; break;
      case kInfo: o.info = true; break;
      case kJson: o.info = o.json = true; break;
      case kPlot:
        if (*optarg == '\0') {
          *error = "option --plot needs a file name";
          return false;
        }
        o.plot = optarg;
        break;
      case kHome:
        if (*optarg == '\0') {
          *error = "option --home needs a folder";
          return false;
        }
        o.home = optarg;
        break;
      case kMidi: o.midi = true; break;
      case kMidiOnly: o.midi = o.midi_only = true; break;
      case kBpm: {
        char* end = nullptr;
        const double bpm = std::strtod(optarg, &end);
        if (end == optarg || *end != '\0' || !(bpm >= kSlowestBpm && bpm <= kFastestBpm)) {
          *error = "option --bpm takes a tempo from 20 to 400, not \"" + std::string(optarg) + "\"";
          return false;
        }
        o.bpm = bpm;
        break;
      }
      case kGain: {
        char* end = nullptr;
        const double db = std::strtod(optarg, &end);
        if (end == optarg || *end != '\0' || !std::isfinite(db) || std::fabs(db) > kMaxGainDb) {
          *error = "option --gain takes decibels from -60 to 60, not \"" + std::string(optarg) + "\"";
          return false;
        }
        o.gain_db = db;
        break;
      }
      case 'q': o.quiet = true; break;
      case 'n': o.no_clobber = true; break;
      case 'j': {
        char* end = nullptr;
        const long jobs = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || jobs < 1 || jobs > kMaxJobs) {
          *error = "option -j/--jobs takes a number from 1 to 64, not \"" + std::string(optarg) + "\"";
          return false;
        }
        o.jobs = static_cast<int>(jobs);
        break;
      }
      case 'o':
        if (*optarg == '\0') {
          *error = "option -o/--output needs a folder or a file name";
          return false;
        }
        o.output = optarg;
        break;
      case ':':
        // The option as written, "-o" or "--output", is the last one read.
        *error = "option " + copies[optind - 1] + " needs a value";
        return false;
      default:
        *error = "unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                                  : copies[optind - 1]);
        return false;
    }
  }
  if (o.normalize && o.gain_db) {
    *error = "options --normalize and --gain cannot go together: choose one";
    return false;
  }
  parsed->rest.assign(copies.begin() + optind, copies.end());
  return true;
}

std::string HelpText(const std::string& program, const std::string& home) {
  return "Usage: " + program + " [options] <pattern.ktb> [format [drumtype]]\n"
         "       " + program + " [options] <pattern.ktb> <pattern.ktb>...\n"
         "Turns a KTB drum pattern into an audio file next to it; several patterns\n"
         "in turn, with the configuration's format.\n"
         "\n"
         "Options (before the pattern):\n"
         "  -o, --output PATH  put the output in folder PATH under its usual name, or\n"
         "                     write it as the file PATH\n"
         "                       " + program + " -o ~/Music song.ktb 2\n"
         "  -n, --no-clobber   keep every existing file: an output whose name is taken\n"
         "                     takes the next free one (song_03-15-08_02.05PM-2.wav)\n"
         "                       " + program + " -n song.ktb 2\n"
         "  -q, --quiet        no status display, only errors and the closing lines;\n"
         "                     never waits for Enter\n"
         "                       " + program + " -q song.ktb 2\n"
         "  -j, --jobs N       with several patterns, convert N at once (default: one per\n"
         "                     core); each gets its own log, ktblog-<name>.txt, and\n"
         "                     ktblog.txt the table of all\n"
         "                       " + program + " -j 2 a.ktb b.ktb c.ktb\n"
         "      --stems        also one file per drum with hits, beside the mix, as the\n"
         "                     drum enters the mix (panned, at the mix volume); with\n"
         "                     reverb on, the stems stay dry\n"
         "                       " + program + " --stems song.ktb 2\n"
         "      --normalize    scale the mix so that its peak lands at -1 dBFS: no clipping\n"
         "                       " + program + " --normalize song.ktb 2\n"
         "      --gain DB      scale the mix by DB decibels (-60 to 60)\n"
         "                       " + program + " --gain -6 song.ktb 2\n"
         "      --midi         also a Standard MIDI File beside the audio: a track per drum\n"
         "                     named after its sample, notes on channel 10 at the recorded\n"
         "                     times; notes by sample name or midimap.txt (drum = note)\n"
         "                       " + program + " --midi song.ktb 2\n"
         "      --midi-only    the MIDI file and no audio\n"
         "                       " + program + " --midi-only song.ktb\n"
         "      --bpm N        the MIDI file's tempo (20 to 400); else estimated from the hits\n"
         "                       " + program + " --midi --bpm 174 song.ktb 2\n"
         "      --info         what the pattern holds, without rendering: layout and kit;\n"
         "                     each drum's samples (where they resolve, their format, rate,\n"
         "                     channels, length), hits, secondary windows; the output's\n"
         "                     length; the tempo estimate\n"
         "                       " + program + " --info song.ktb\n"
         "      --json         the same as JSON\n"
         "                       " + program + " --json song.ktb\n"
         "      --plot FILE    also an SVG picture of the performance: a lane per drum, a\n"
         "                     mark per hit, the secondary windows, bars at the tempo\n"
         "                       " + program + " --info --plot song.svg song.ktb\n"
         "      --home DIR     use DIR as the home folder (below)\n"
         "                       " + program + " --home ~/kits/live song.ktb 2\n"
         "      --help         this text\n"
         "      --version      the program's version\n"
         "      --             ends the options (for a pattern named \"-x.ktb\")\n"
         "\n"
         "Formats: 1 or mp3, 2 or wav, 3 or aiff, 4 or flac, 5 or ogg (Ogg Vorbis);\n"
         "0 asks at the end of the run. Without a format the configuration file's is\n"
         "used.\n"
         "Drum types (old five-drum patterns only): 0 the 360 kit, 1 the PS2/PS3 kit.\n"
         "\n"
         "The home folder holds:\n"
         "  tamboro.cfg   the settings: kit map, format, stereo, ten balances, reverse,\n"
         "                reverb\n"
         "  5.dat         the silent template every track starts from\n"
         "  Samples/      the drum samples, as the patterns name them\n"
         "  ktblog.txt    the log of the last run\n"
         "  midimap.txt   optional: a MIDI note per drum, one \"drum = note\" a line\n"
         "It is --home DIR, else $TAMBORO_HOME, else for an installed program\n"
         "$XDG_DATA_HOME/tamboro (~/.local/share/tamboro), made on first use with the\n"
         "default configuration and template, else the program's own folder.\n"
         "Home folder in use: " + home + "\n"
         "\n"
         "The exit status is 1 whatever happened (0 for --help and --version); a run\n"
         "stopped by a signal ends by that signal.\n";
}

std::string VersionText() { return std::string("TAMBORO v") + kVersionText + "\n"; }

}  // namespace tamboro
