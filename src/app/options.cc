/*
 * Turns the command line into Options plus the remaining arguments, and supplies the help and
 * version texts. ParseArguments runs getopt_long over a copied argument vector and passes each
 * code it returns to TakeOption. TakeOption tries the table of value-less switches first, then
 * parses and range-checks the value for its option and stores it. After all options are read,
 * ParseArguments refuses combinations that conflict or lack a partner option. It then returns the
 * arguments after the options as rest. Each error is a whole sentence naming the option and what
 * it takes.
 */
#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/sample_format_check.h"
#include "console/version.h"
#include "output/encode_mp3.h"
#include "settings/output_format.h"

namespace tamboro {
namespace {

// Long-only codes start at 256, above any character a short option returns. Both kinds can
// therefore share one switch in TakeOption without clashing.
enum LongOnly {
  kStems = 256, kNormalize, kGain, kMidi, kMidiOnly, kBpm, kInfo, kJson, kPlot, kHome,
  kFormat, kStereo, kMono, kReverse, kNoReverse, kReverb, kNoReverb, kConfig,
  kKit, kListKits, kMap, kVelocity, kMp3Quality, kMp3Bitrate,
  kRate, kBits, kNoDither, kOggQuality,
  kLength, kTail, kTrim, kRepeat, kAlign,
  kLoudness, kTruePeak,
  kTags, kTitle, kArtist, kComment
};

// The rates a render may be made at: a drum's top octave needs no less, and
// no DAW takes more.
constexpr int kLowestRate = 22050;
constexpr int kHighestRate = 192000;
// oggenc's quality scale, from its 0: libsndfile, which codes the Vorbis
// stream, takes nothing lower.
constexpr double kLowestOggQuality = 0;
constexpr double kBestOggQuality = 10;

// Tempos a drum pattern may have; beyond them a number is a mistake.
constexpr double kSlowestBpm = 20;
constexpr double kFastestBpm = 400;

// A gain beyond this is a typing mistake, not a level.
constexpr double kMaxGainDb = 60;

// Loudness targets a release may have (a broadcast's -23 to a loud master's
// -5) and ceilings for its true peak.
constexpr double kQuietestLufs = -40;
// The refusal messages in TakeOption spell these bounds out as text ("-40 to -5", "-9 to 0"), as
// they do for rate, tempo and gain. A bound changed here must be changed in its message too.
constexpr double kLoudestLufs = -5;
constexpr double kLowestCeilingDb = -9;
constexpr double kHighestCeilingDb = 0;

// '+': stop at the first argument that is not an option; ':' first: a
// missing value is told apart from an unknown option.
constexpr char kShortOptions[] = "+:hVqno:j:";
// More conversions at once than this only wait on each other.
constexpr long kMaxJobs = 64;

// Every entry has a null flag pointer, so getopt_long returns the entry's value: the short letter
// where one exists, otherwise a LongOnly code. The all-zero entry at the end is how getopt_long
// finds the end of the table.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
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
    {"format", required_argument, nullptr, kFormat},
    {"stereo", no_argument, nullptr, kStereo},
    {"mono", no_argument, nullptr, kMono},
    {"reverse", no_argument, nullptr, kReverse},
    {"no-reverse", no_argument, nullptr, kNoReverse},
    {"reverb", no_argument, nullptr, kReverb},
    {"no-reverb", no_argument, nullptr, kNoReverb},
    {"config", required_argument, nullptr, kConfig},
    {"kit", required_argument, nullptr, kKit},
    {"list-kits", no_argument, nullptr, kListKits},
    {"map", required_argument, nullptr, kMap},
    {"velocity", required_argument, nullptr, kVelocity},
    {"mp3-quality", required_argument, nullptr, kMp3Quality},
    {"mp3-bitrate", required_argument, nullptr, kMp3Bitrate},
    {"rate", required_argument, nullptr, kRate},
    {"bits", required_argument, nullptr, kBits},
    {"no-dither", no_argument, nullptr, kNoDither},
    {"ogg-quality", required_argument, nullptr, kOggQuality},
    {"length", required_argument, nullptr, kLength},
    {"tail", required_argument, nullptr, kTail},
    {"trim", no_argument, nullptr, kTrim},
    {"repeat", required_argument, nullptr, kRepeat},
    {"align", no_argument, nullptr, kAlign},
    {"loudness", required_argument, nullptr, kLoudness},
    {"true-peak", required_argument, nullptr, kTruePeak},
    {"tags", no_argument, nullptr, kTags},
    {"title", required_argument, nullptr, kTitle},
    {"artist", required_argument, nullptr, kArtist},
    {"comment", required_argument, nullptr, kComment},
    {nullptr, 0, nullptr, 0},
};

// A format by its word or its code, or 0 to ask; nothing else.
std::optional<int> FormatOption(std::string_view text) {
  // A word from the format table is tried first. Otherwise only one or two digits pass, so atoi
  // cannot overflow, and signs, spaces or "2x" are refused. A code passes only if it is the ask
  // code or found in the table: "4" passes if the table has a format 4, while "99" is refused.
  if (const std::optional<int> named = OutputFormatNamed(text)) return named;
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int code = std::atoi(std::string(text).c_str());
  if (code == kFormatAsk || FindOutputFormat(code) != nullptr) return code;
  return std::nullopt;
}

// "0 to 5 or mp3, wav, aiff, flac, ogg", from the table.
std::string FormatChoices() {
  // Words are joined with ", " in table order. highest starts at the ask code and rises to the
  // largest code in the table, giving text such as "0 to 5 or mp3, wav, ...".
  std::string words;
  int highest = kFormatAsk;
  for (const OutputFormat& format : OutputFormats()) {
    words += (words.empty() ? "" : ", ") + std::string(format.word);
    highest = std::max(highest, format.code);
  }
  return std::to_string(kFormatAsk) + " to " + std::to_string(highest) + " or " + words;
}

// A number from low to high, the whole text; none otherwise (NaN included).
std::optional<double> NumberIn(const char* text, double low, double high) {
  // strtod must consume the whole text and at least one character, so "" and "12abc" are refused.
  // The comparison is negated as a whole, so NaN, which fails every comparison, is refused too,
  // and so is an infinity beyond the bounds.
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= low && value <= high)) return std::nullopt;
  return value;
}

// A path-like value: anything but empty.
bool TakePath(const char* value, std::string& field, const char* what, std::string* error) {
  // The error is the message alone; there is no empty value to quote.
  if (*value == '\0') {
    *error = what;
    return false;
  }
  field = value;
  return true;
}

// The options without a value; of a pair (--stereo, --mono), the last wins.
struct Switch {
  // set is a plain function pointer. The captureless lambdas convert to it, which lets the table
  // be constexpr.
  int code;
  void (*set)(Options&);
};
// Each occurrence just sets its field, so repeats are harmless. --json also sets info, and
// --midi-only also sets midi.
constexpr Switch kSwitches[] = {
    {'h', [](Options& o) { o.help = true; }},
    {'V', [](Options& o) { o.version = true; }},
    {'q', [](Options& o) { o.quiet = true; }},
    {'n', [](Options& o) { o.no_clobber = true; }},
    {kStems, [](Options& o) { o.stems = true; }},
    {kNormalize, [](Options& o) { o.normalize = true; }},
    {kInfo, [](Options& o) { o.info = true; }},
    {kJson, [](Options& o) { o.info = o.json = true; }},
    {kMidi, [](Options& o) { o.midi = true; }},
    {kMidiOnly, [](Options& o) { o.midi = o.midi_only = true; }},
    {kStereo, [](Options& o) { o.stereo = true; }},
    {kMono, [](Options& o) { o.stereo = false; }},
    {kReverse, [](Options& o) { o.reverse = true; }},
    {kNoReverse, [](Options& o) { o.reverse = false; }},
    {kReverb, [](Options& o) { o.reverb = true; }},
    {kNoReverb, [](Options& o) { o.reverb = false; }},
    {kListKits, [](Options& o) { o.list_kits = true; }},
    {kNoDither, [](Options& o) { o.no_dither = true; }},
    {kTrim, [](Options& o) { o.trim = true; }},
    {kAlign, [](Options& o) { o.align = true; }},
    {kTags, [](Options& o) { o.tags = true; }},
};

// "16", "24" or "32f".
std::optional<SampleDepth> DepthOption(std::string_view text) {
  // Only the exact texts match, so "32" without the f is refused.
  if (text == "16") return SampleDepth::k16;
  if (text == "24") return SampleDepth::k24;
  if (text == "32f") return SampleDepth::kFloat32;
  return std::nullopt;
}

// "3=Hat Pedal": a drum from 1 to 10 and an instrument's name.
bool TakeDrumChoice(const char* value, Options& o, std::string* error) {
  const std::string text = value;
  const size_t equals = text.find('=');
  char* end = nullptr;
  // Without '=', strtol is never called, drum stays 0 and the check below refuses. With '=',
  // strtol must stop exactly at the '=', so "3x=Kick" is refused.
  const long drum = equals == std::string::npos ? 0 : std::strtol(text.c_str(), &end, 10);
  // For example, "3=Hat Pedal" gives drum 3 and the name "Hat Pedal". "11=Kick" is out of range,
  // and "3=" is refused for its empty name.
  if (equals == std::string::npos || end != text.c_str() + equals || drum < 1 || drum > 10 ||
      equals + 1 == text.size()) {
    *error = "option --map takes DRUM=INSTRUMENT, a drum from 1 to 10 and a name of the kit's, not \"" +
             text + "\"";
    return false;
  }
  // Each --map appends, in command-line order, even when a drum repeats.
  o.kit_map.emplace_back(static_cast<int>(drum), text.substr(equals + 1));
  return true;
}

// One option and its value into `o`; false with the error, or with none
// for an option not known.
bool TakeOption(int code, const char* value, Options& o, std::string* error) {
  // Switches are settled before value is touched; they take no value. refused quotes value, so it
  // is only reached for options that take one.
  for (const Switch& s : kSwitches) {
    if (s.code == code) {
      s.set(o);
      return true;
    }
  }
  // refused always returns false. `has_value() || refused(...)` therefore yields the result and
  // writes the error only on failure. On failure the field is left empty.
  const auto refused = [&](const std::string& takes) {
    *error = takes + ", not \"" + value + "\"";
    return false;
  };
  switch (code) {
    case 'o': return TakePath(value, o.output, "option -o/--output needs a folder or a file name", error);
    case kPlot: return TakePath(value, o.plot, "option --plot needs a file name", error);
    case kHome: return TakePath(value, o.home, "option --home needs a folder", error);
    case kConfig: return TakePath(value, o.config, "option --config needs a file name", error);
    case kKit: return TakePath(value, o.kit, "option --kit needs a kit's folder, file or name", error);
    case kMap: return TakeDrumChoice(value, o, error);
    case kMp3Quality: {
      // The cast comparison refuses fractions: "2.5" is refused, while "2.0" is taken as 2.
      const std::optional<double> q = NumberIn(value, 0, 9);
      if (!q || *q != static_cast<int>(*q)) return refused("option --mp3-quality takes a whole number from 0 (best) to 9");
      o.mp3_quality = static_cast<int>(*q);
      return true;
    }
    case kMp3Bitrate: {
      // The bound of 1000 keeps the cast within int range before IsMp3Bitrate checks the allowed
      // set.
      const std::optional<double> kbps = NumberIn(value, 0, 1000);
      if (!kbps || *kbps != static_cast<int>(*kbps) || !IsMp3Bitrate(static_cast<int>(*kbps))) {
        return refused("option --mp3-bitrate takes one of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320");
      }
      o.mp3_bitrate = static_cast<int>(*kbps);
      return true;
    }
    case kRate: {
      // The range check comes before the cast, so it cannot overflow. A fractional rate such as
      // "44100.5" is refused.
      const std::optional<double> rate = NumberIn(value, kLowestRate, kHighestRate);
      if (!rate || *rate != static_cast<int>(*rate)) {
        return refused("option --rate takes a sample rate in Hz from 22050 to 192000");
      }
      o.rate = static_cast<int>(*rate);
      return true;
    }
    case kBits:
      o.bits = DepthOption(value);
      return o.bits.has_value() || refused("option --bits takes 16, 24 or 32f (32-bit float)");
    case kOggQuality:
      o.ogg_quality = NumberIn(value, kLowestOggQuality, kBestOggQuality);
      return o.ogg_quality.has_value() || refused("option --ogg-quality takes a quality from 0 (smallest) to 10 (best)");
    case kLength:
      o.length = ReadMixLength(value);
      return o.length.has_value() || refused("option --length takes bars (8, up to 4096) or seconds (12.5s, 0.01 to 21600)");
    case kTail: {
      const std::string_view tail = value;
      // Only the three exact words are taken; anything else leaves tail empty.
      o.tail = tail == "keep" ? std::optional(Tail::kKeep)
               : tail == "cut" ? std::optional(Tail::kCut)
               : tail == "wrap" ? std::optional(Tail::kWrap)
                                : std::nullopt;
      return o.tail.has_value() || refused("option --tail takes keep, cut or wrap");
    }
    case kRepeat: {
      // Fractions are refused as for --mp3-quality, so "3.5" fails while "3" is taken.
      const std::optional<double> times = NumberIn(value, 2, kMostRepeats);
      if (!times || *times != static_cast<int>(*times)) return refused("option --repeat takes a whole number from 2 to 64");
      o.repeat = static_cast<int>(*times);
      return true;
    }
    case kLoudness:
      o.loudness_lufs = NumberIn(value, kQuietestLufs, kLoudestLufs);
      return o.loudness_lufs.has_value() || refused("option --loudness takes LUFS from -40 to -5");
    case kTruePeak:
      o.true_peak_db = NumberIn(value, kLowestCeilingDb, kHighestCeilingDb);
      return o.true_peak_db.has_value() || refused("option --true-peak takes dBTP from -9 to 0");
    // A tag's text as given; an empty one leaves that tag out.
    case kTitle: o.title = value; return true;
    case kArtist: o.artist = value; return true;
    case kComment: o.comment = value; return true;
    case kVelocity:
      // Both ends are included, so 0 and 1 are accepted.
      o.velocity = NumberIn(value, 0, 1);
      return o.velocity.has_value() || refused("option --velocity takes a number from 0 to 1");
    case kFormat:
      o.format = FormatOption(value);
      // The value is kept as typed, whether or not it names a format.
      o.format_text = value;
      return o.format.has_value() || refused("option --format takes " + FormatChoices());
    case kBpm:
      o.bpm = NumberIn(value, kSlowestBpm, kFastestBpm);
      return o.bpm.has_value() || refused("option --bpm takes a tempo from 20 to 400");
    case kGain:
      // The range is symmetric, -kMaxGainDb to kMaxGainDb.
      o.gain_db = NumberIn(value, -kMaxGainDb, kMaxGainDb);
      return o.gain_db.has_value() || refused("option --gain takes decibels from -60 to 60");
    case 'j': {
      char* end = nullptr;
      // --jobs is parsed as an integer directly, so "2.0", which the NumberIn options accept as 2,
      // is refused here. On overflow strtol returns its largest value, which fails the upper
      // bound.
      const long jobs = std::strtol(value, &end, 10);
      if (end == value || *end != '\0' || jobs < 1 || jobs > kMaxJobs) {
        return refused("option -j/--jobs takes a number from 1 to 64");
      }
      o.jobs = static_cast<int>(jobs);
      return true;
    }
    // Codes no option claims, such as the '?' getopt_long returns for an unknown option, reach
    // here. The cleared error tells ParseArguments to write the unknown-option message itself.
    default:
      error->clear();
      return false;
  }
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, ParsedArguments* parsed,
                    std::string* error) {
  *parsed = ParsedArguments{};
  // getopt_long wants a C argument vector and keeps its place in globals;
  // optind = 0 starts it afresh.
  std::vector<std::string> copies = {"tamboro"};
  // The program name fills slot 0, which getopt_long skips. argv points into the strings of
  // copies, so copies must stay unchanged while parsing. It also supplies the option text for
  // error messages.
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  optind = 0;
  // getopt_long prints nothing itself; every message is built here.
  opterr = 0;
  Options& o = parsed->options;
  // The loop ends at the first argument that is not an option (kShortOptions starts with '+'),
  // after "--", or at the end.
  for (int c; (c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
    if (c == ':') {
      // The option as written, "-o" or "--output", is the last one read.
      *error = "option " + copies[optind - 1] + " needs a value";
      return false;
    }
    // An unknown short option such as "-x" sets optopt and is named as "-x". An unknown long
    // option leaves optopt 0, so the argument is quoted whole, e.g. "--foo".
    if (!TakeOption(c, optarg, o, error)) {
      if (error->empty()) {
        *error = "unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : copies[optind - 1]);
      }
      return false;
    }
  }
  // These checks run after every option is read, so command-line order does not matter. When
  // several conflicts exist, the first in this sequence is the one reported.
  if (o.normalize && o.gain_db) {
    *error = "options --normalize and --gain cannot go together: choose one";
    return false;
  }
  // One level rule at a time; the ceiling is the loudness target's.
  if (o.loudness_lufs && (o.normalize || o.gain_db)) {
    *error = std::string("options --loudness and ") + (o.normalize ? "--normalize" : "--gain") +
             " cannot go together: choose one";
    return false;
  }
  if (o.true_peak_db && !o.loudness_lufs) {
    *error = "option --true-peak is the ceiling of --loudness: give one with --loudness";
    return false;
  }
  if (o.mp3_quality && o.mp3_bitrate) {
    *error = "options --mp3-quality and --mp3-bitrate cannot go together: choose one";
    return false;
  }
  // The format is checked against the rate and depth only when --format is given. An empty result
  // means the combination is accepted.
  if (o.format) {
    *error = SampleFormatProblem(*o.format, o.rate, o.bits);
    if (!error->empty()) return false;
  }
  if (o.trim && o.length) {
    *error = "options --trim and --length cannot go together: choose one (--length with --tail keep runs on to the last sound)";
    return false;
  }
  if (o.tail && !o.length) {
    *error = "option --tail says what rings past --length: give a length";
    return false;
  }
  // An empty kit means --kit was not given, because TakePath refuses an empty value.
  if (o.kit.empty() && (!o.kit_map.empty() || o.velocity)) {
    *error = std::string("option ") + (o.kit_map.empty() ? "--velocity" : "--map") +
             " chooses within a kit: give one with --kit";
    return false;
  }
  // rest starts at the first non-option, normally the pattern. A "--" has already been consumed by
  // getopt_long.
  parsed->rest.assign(copies.begin() + optind, copies.end());
  return true;
}

// program and home are spliced into the text, along with kVersionText. The ranges and defaults it
// states are plain text, separate from the checks above.
std::string HelpText(const std::string& program, const std::string& home) {
  return "Usage: " + program + " [options] <pattern.ktb> [format [drumtype]]\n"
         "       " + program + " [options] <pattern.ktb> <pattern.ktb>...\n"
         "Turns a KTB drum pattern into an audio file next to it; several patterns\n"
         "in turn, each with the same settings.\n"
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
         "      --bpm N        the tempo (20 to 400) of the MIDI file and of --length's\n"
         "                     bars; else estimated from the hits\n"
         "                       " + program + " --midi --bpm 174 song.ktb 2\n"
         "      --info         what the pattern holds, writing nothing: layout and kit;\n"
         "                     each drum's samples (where they resolve, their format, rate,\n"
         "                     channels, length), hits, secondary windows; the output's\n"
         "                     length and loudness (its mix made in memory); the tempo\n"
         "                     estimate\n"
         "                       " + program + " --info song.ktb\n"
         "      --json         the same as JSON\n"
         "                       " + program + " --json song.ktb\n"
         "      --plot FILE    also an SVG picture of the performance: a lane per drum, a\n"
         "                     mark per hit, the secondary windows, bars at the tempo\n"
         "                       " + program + " --info --plot song.svg song.ktb\n"
         "      --mp3-quality Q\n"
         "                     an MP3 of variable bitrate at LAME's quality Q, 0 (best)\n"
         "                     to 9 (smallest), instead of the r3mix preset\n"
         "                       " + program + " --mp3-quality 2 song.ktb mp3\n"
         "      --mp3-bitrate K\n"
         "                     an MP3 of constant bitrate K kbit/s (32 to 320)\n"
         "                       " + program + " --mp3-bitrate 192 song.ktb mp3\n"
         "      --rate R       make the audio at R Hz (22050 to 192000; default 44100):\n"
         "                     the samples converted once, the hits placed at that rate;\n"
         "                     an MP3 takes 22050, 24000, 32000, 44100 or 48000\n"
         "                       " + program + " --rate 48000 song.ktb wav\n"
         "      --bits B       the depth of WAV, AIFF and FLAC files: 16, 24 or 32f\n"
         "                     (32-bit float; not FLAC); the mix is kept at full depth,\n"
         "                     and cut to 16 bits with TPDF dither (the same every run)\n"
         "                       " + program + " --bits 24 song.ktb flac\n"
         "      --no-dither    with --bits 16, no dither: the samples rounded\n"
         "                       " + program + " --bits 16 --no-dither song.ktb wav\n"
         "      --ogg-quality Q\n"
         "                     Ogg Vorbis at oggenc's quality Q, 0 (smallest) to 10\n"
         "                     (best); default 5\n"
         "                       " + program + " --ogg-quality 3 song.ktb ogg\n"
         "      --length L     the mix (and the stems) exactly L long from the file's start:\n"
         "                     bars of four beats at --bpm or the estimated tempo (8), or\n"
         "                     seconds (12.5s)\n"
         "                       " + program + " --length 8 --bpm 120 song.ktb wav\n"
         "      --tail T       what rings past the length: cut (the default: the file ends\n"
         "                     there), keep (it runs on to the last sound) or wrap (mixed\n"
         "                     into the start, so the file loops seamlessly)\n"
         "                       " + program + " --length 4 --tail wrap song.ktb wav\n"
         "      --trim         end the file at its last sound above -90 dBFS\n"
         "                       " + program + " --trim song.ktb wav\n"
         "      --repeat N     the performance N times (2 to 64), each a length after the\n"
         "                     one before (without --length, after the end of the last bar\n"
         "                     holding a hit), the tails ringing on into the next\n"
         "                       " + program + " --repeat 4 --length 2 song.ktb wav\n"
         "      --align        in reverse mode, each reversed hit ends at the hit's own\n"
         "                     time, as in the MIDI file (not 5 s later); without reverse\n"
         "                     mode it changes nothing\n"
         "                       " + program + " --reverse --align song.ktb wav\n"
         "      --loudness LUFS\n"
         "                     bring the mix to an integrated loudness of LUFS (-40 to -5)\n"
         "                     by one gain, its true peak kept at or under --true-peak\n"
         "                       " + program + " --loudness -14 song.ktb flac\n"
         "      --true-peak DB the ceiling of --loudness, in dBTP (-9 to 0, default -1); a\n"
         "                     target the ceiling forbids is missed, and the run says by\n"
         "                     how much\n"
         "                       " + program + " --loudness -9 --true-peak -0.5 song.ktb wav\n"
         "      --tags         tag every audio file made (the mix, its stems): title (the\n"
         "                     pattern's name), comment (\"made by TAMBORO v" + kVersionText + " from\n"
         "                     song.ktb\"), tempo (--bpm, else estimated), encoder, date;\n"
         "                     without it or the three below the files carry no tags\n"
         "                       " + program + " --tags song.ktb flac\n"
         "      --title T      tags, with the title T (a stem's: T, a dash and its drum)\n"
         "                       " + program + " --title \"Night Groove\" song.ktb mp3\n"
         "      --artist A     tags, with the artist A (none by default)\n"
         "                       " + program + " --artist \"The Band\" song.ktb mp3\n"
         "      --comment C    tags, with the comment C instead of \"made by ...\"\n"
         "                       " + program + " --comment \"take 3\" song.ktb mp3\n"
         "      --kit KIT      play the drums with another kit: a Hydrogen drum kit (its\n"
         "                     folder or drumkit.xml) or an SFZ instrument (.sfz), or a\n"
         "                     kit's name in the kit folders (--list-kits); each drum takes\n"
         "                     the instrument of its role (kick, snare, closed hat...), as\n"
         "                     its sample's name says; one without keeps its own sample\n"
         "                       " + program + " --kit \"The Black Pearl 1.0\" song.ktb 2\n"
         "      --map D=NAME   drum D plays the kit's instrument NAME (or number)\n"
         "                       " + program + " --kit Audiophob --map 3=\"Pedal HH\" song.ktb 2\n"
         "      --velocity V   the velocity of every hit (0 to 1, default 0.8): which of\n"
         "                     the kit's layers play\n"
         "                       " + program + " --kit Audiophob --velocity 1 song.ktb 2\n"
         "      --list-kits    list the kits found, with their instruments, and stop\n"
         "                       " + program + " --list-kits\n"
         "      --home DIR     use DIR as the home folder (below)\n"
         "                       " + program + " --home ~/kits/live song.ktb 2\n"
         "\n"
         "Settings for this run, over the configuration file's (the log says which\n"
         "were in effect):\n"
         "      --format F     the output format, a number or a word (below); also for\n"
         "                     several patterns\n"
         "                       " + program + " --format flac a.ktb b.ktb\n"
         "      --stereo, --mono          pan each drum by its balance, or not\n"
         "      --reverse, --no-reverse   the reversed-sound mode\n"
         "      --reverb, --no-reverb     the reverb over the mix\n"
         "                       " + program + " --reverb --mono song.ktb wav\n"
         "      --config FILE  read FILE instead of the home folder's tamboro.cfg\n"
         "                       " + program + " --config live.cfg song.ktb\n"
         "\n"
         "  -h, --help         this text\n"
         "  -V, --version      the program's version\n"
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
         "  kits/         optional: kits for --kit NAME, beside Hydrogen's drum kit\n"
         "                folders and those of $TAMBORO_KIT_PATH\n"
         "It is --home DIR, else $TAMBORO_HOME, else for an installed program\n"
         "$XDG_DATA_HOME/tamboro (~/.local/share/tamboro), made on first use with the\n"
         "default configuration and template, else the program's own folder.\n"
         "Home folder in use: " + home + "\n"
         "\n"
         "Exit status: 0 when every output asked for was made (warnings allowed), and\n"
         "for --help, --version, --info, --json and --list-kits; 1 when anything asked\n"
         "for was not made or the usage screen stopped the run; several patterns give\n"
         "0 only when every one converted. A run stopped by a signal ends by that\n"
         "signal.\n";
}

std::string VersionText() { return std::string("TAMBORO v") + kVersionText + "\n"; }

}  // namespace tamboro
