/*
 * Reads a command line into an Operation and prints Operations as comparable text.
 * SplitCommandLine breaks the line into words; ParseCommandLine turns copy and del into file
 * operations and hands the words after a sox program name to ParseSoxCommand, whose per-file
 * options and effects it then converts into a SoundRun. DescribeOperation renders any Operation in
 * one canonical form, with paths in forward slashes and times as frame counts at 44100.
 * LineMatchesOperation runs a Command's line through the parser and compares that text with the
 * text of the Command's own operation.
 */
#include "support/command_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "audio/time_text.h"

namespace tamboro::testing {
namespace {

// Only spaces and tabs separate words.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A quoted word is never an effect, so a file called trim can be written as "trim"; the first
// unquoted effect name ends the file section of a sox line.
bool IsEffectName(const CommandWord& w) {
  return !w.quoted && (w.text == "trim" || w.text == "reverse" || w.text == "pan" ||
                       w.text == "reverb" || w.text == "fade" || w.text == "dither" ||
                       w.text == "pad");
}

// The sound tool's other effects: named so a line using one is refused as
// such rather than read as naming a file.
bool IsOtherEffectName(const CommandWord& w) {
  static const char* const kNames[] = {
      "allpass", "band", "bandpass", "bandreject", "bass", "bend", "biquad", "channels",
      "chorus", "compand", "contrast", "dcshift", "deemph", "delay", "downsample",
      "earwax", "echo", "echos", "equalizer", "fir", "flanger", "gain", "highpass",
      "hilbert", "loudness", "lowpass", "mcompand", "noiseprof", "noisered", "norm", "oops",
      "overdrive", "phaser", "pitch", "rate", "remix", "repeat", "riaa", "silence",
      "sinc", "spectrogram", "speed", "splice", "stat", "stats", "stretch", "swap", "synth",
      "tempo", "treble", "tremolo", "upsample", "vad", "vol"};
  // A quoted word is always a file name, even when its text is an effect name.
  if (w.quoted) return false;
  for (const char* name : kNames) {
    if (w.text == name) return true;
  }
  return false;
}

// Rejects empty text and any trailing characters, so "2x" fails; both bounds are inclusive, so
// "44100" within 1000 to 1000000 gives 44100.
bool ParseCount(const std::string& text, long low, long high, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

// Whatever ParseFactor accepts counts; this decides how many words a reverb takes.
bool IsPlainNumber(const std::string& text) {
  double ignored;
  return ParseFactor(text, &ignored);
}

}  // namespace

// A quote toggles quoting and is dropped, and any quote marks the word as quoted: a"b c"d is one
// quoted word, ab cd, and "" gives an empty quoted word. A blank line yields no words and true.
bool SplitCommandLine(const std::string& line, std::vector<CommandWord>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return true;
    CommandWord word;
    bool in_quotes = false;
    for (; i < line.size() && (in_quotes || !IsBlank(line[i])); ++i) {
      if (line[i] == '"') {
        in_quotes = !in_quotes;
        word.quoted = true;
      } else {
        word.text += line[i];
      }
    }
    if (in_quotes) {
      *error = "a quote is not closed";
      return false;
    }
    words->push_back(std::move(word));
  }
}

// Options gather in pending and attach to the next file word, so "-v 0.5 a.wav" gives a.wav the
// factor; the last file is the output and all earlier ones are inputs.
bool ParseSoxCommand(const std::vector<CommandWord>& words, SoxCommand* command, std::string* error) {
  *command = SoxCommand{};
  struct File {
    std::string path;
    size_t word;
    std::optional<double> factor;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool floating = false;
    std::optional<double> compression;
  };
  std::vector<File> files;
  File pending;
  bool pending_options = false;
  size_t i = 0;
  for (; i < words.size() && !IsEffectName(words[i]); ++i) {
    const CommandWord& w = words[i];
    // Only two-character words starting with '-' are options; a lone "-" is read as a file, and
    // longer dash words are refused as unknown options.
    const bool option = !w.quoted && w.text.size() == 2 && w.text[0] == '-';
    if (option && w.text == "-m") {
      // -m is refused once any file or option has been seen.
      if (!files.empty() || pending_options) {
        *error = "-m must come before the files";
        return false;
      }
      command->mix = true;
    } else if (option && (w.text == "-b" || w.text == "-e" || w.text == "-C")) {
      if (i + 1 >= words.size()) {
        *error = w.text + " needs a value";
        return false;
      }
      // The value is the next word whatever its form, quoted or not.
      const std::string& value = words[++i].text;
      double quality = 0;
      if (w.text == "-b" && !(value == "16" || value == "24" || value == "32")) {
        *error = "-b takes 16, 24 or 32, not \"" + value + "\"";
        return false;
      }
      if (w.text == "-e" && value != "floating-point") {
        *error = "-e takes floating-point only, not \"" + value + "\"";
        return false;
      }
      if (w.text == "-C" && !ParseFactor(value, &quality)) {
        *error = "-C needs a number, not \"" + value + "\"";
        return false;
      }
      // Safe to read with atoi because the value was checked to be 16, 24 or 32.
      if (w.text == "-b") pending.bits = std::atoi(value.c_str());
      if (w.text == "-e") pending.floating = true;
      if (w.text == "-C") pending.compression = quality;
      pending_options = true;
    } else if (option && (w.text == "-v" || w.text == "-c" || w.text == "-r")) {
      if (i + 1 >= words.size()) {
        *error = w.text + " needs a value";
        return false;
      }
      const std::string& value = words[++i].text;
      if (w.text == "-v") {
        double f;
        if (!ParseFactor(value, &f)) {
          *error = "-v needs a number, not \"" + value + "\"";
          return false;
        }
        pending.factor = f;
      } else if (w.text == "-c") {
        if (!ParseCount(value, 1, 2, &pending.channels)) {
          *error = "-c takes 1 or 2 channels, not \"" + value + "\"";
          return false;
        }
      } else if (!ParseCount(value, 1000, 1000000, &pending.rate)) {
        *error = "-r takes a rate from 1000 to 1000000, not \"" + value + "\"";
        return false;
      }
      pending_options = true;
    } else if (IsOtherEffectName(w)) {
      *error = "the effect \"" + w.text + "\" is not supported";
      return false;
    } else if (option || (!w.quoted && w.text.size() > 1 && w.text[0] == '-')) {
      *error = "unknown option " + w.text;
      return false;
    } else {
      pending.path = w.text;
      pending.word = i;
      files.push_back(pending);
      pending = File{};
      pending_options = false;
    }
  }
  // Options must be followed by the file they belong to.
  if (pending_options) {
    *error = "an option after the last file";
    return false;
  }
  if (files.size() < 2) {
    *error = "an input and an output are needed";
    return false;
  }
  const File& out = files.back();
  // A volume factor belongs only to inputs.
  if (out.factor) {
    *error = "-v belongs before an input, not before the output";
    return false;
  }
  command->output = out.path;
  command->output_word = out.word;
  command->channels = out.channels;
  command->rate = out.rate;
  command->bits = out.bits;
  command->floating = out.floating;
  command->compression = out.compression;
  // The depth and the encoding must agree: "-b 32" alone and "-e floating-point" alone both fail,
  // since floating is true only with 32 bits.
  if (out.floating != (out.bits == 32)) {
    *error = "-b 32 and -e floating-point go together";
    return false;
  }
  // Format options on any input are refused; only the output may carry them.
  for (size_t f = 0; f + 1 < files.size(); ++f) {
    if (files[f].channels || files[f].rate || files[f].bits || files[f].floating || files[f].compression) {
      *error = "-c, -r, -b, -e and -C belong before the output, not before an input";
      return false;
    }
    command->inputs.push_back(SoxInput{files[f].path, files[f].factor, files[f].word});
  }

  // Each effect takes only the arguments its form allows, and the next word must then begin
  // another effect or end the line; reverse and dither take none.
  while (i < words.size()) {
    SoxEffect effect{words[i].text, {}, i};
    ++i;
    // Takes the current word as an argument and steps past it.
    auto take = [&] { effect.args.push_back(words[i++].text); };
    if (effect.name == "trim") {
      int64_t ignored;
      // Up to two times, each checked by ParseSeconds at 44100, stopping early at the next effect
      // name.
      for (int n = 0; n < 2 && i < words.size() && !IsEffectName(words[i]); ++n) {
        if (!ParseSeconds(words[i].text, 44100, &ignored)) {
          *error = "trim takes times in seconds, not \"" + words[i].text + "\"";
          return false;
        }
        take();
      }
      if (effect.args.empty()) {
        *error = "trim needs a start";
        return false;
      }
    } else if (effect.name == "fade") {
      // Only the plan's form: linear, no fade-in, a stop and a fade-out.
      int64_t frames = -1;
      // Accepts only "t", a start of zero, then a stop and a fade-out length, as in "fade t 0 2.5
      // 0.5".
      bool known = i + 4 <= words.size() && words[i].text == "t" &&
                   ParseSeconds(words[i + 1].text, 44100, &frames) && frames == 0;
      for (size_t k = 2; known && k < 4; ++k) known = ParseSeconds(words[i + k].text, 44100, &frames);
      if (!known) {
        *error = "fade takes \"t 0 <stop> <fade-out>\", times in seconds or frames";
        return false;
      }
      for (int k = 0; k < 4; ++k) take();
    } else if (effect.name == "pad") {
      // Only the plan's form: silence before and after, in seconds or frames.
      int64_t frames = -1;
      // Both words must be present before either is checked.
      bool known = i + 2 <= words.size();
      for (size_t k = 0; known && k < 2; ++k) known = ParseSeconds(words[i + k].text, 44100, &frames);
      if (!known) {
        *error = "pad takes \"<before> <after>\", times in seconds or frames";
        return false;
      }
      take();
      take();
    } else if (effect.name == "pan") {
      if (i >= words.size()) {
        *error = "pan needs a value";
        return false;
      }
      // The value is not checked here; the conversion reads its leading decimal and clamps it.
      take();
    } else if (effect.name == "reverb") {
      while (effect.args.size() < 4 && i < words.size() && IsPlainNumber(words[i].text)) take();
    }
    if (i < words.size() && !IsEffectName(words[i])) {
      *error = "unexpected \"" + words[i].text + "\" after " + effect.name;
      return false;
    }
    command->effects.push_back(std::move(effect));
  }
  return true;
}

// The program name is compared in lower case, so COPY and Sox.EXE are accepted; copy with other
// than two paths, or del with other than one, falls through and fails as an unknown command.
bool ParseCommandLine(const std::string& line, Operation* operation, std::string* error) {
  std::vector<CommandWord> words;
  if (!SplitCommandLine(line, &words, error)) return false;
  if (words.empty()) {
    *error = "the line is empty";
    return false;
  }
  std::string program = words[0].text;
  for (char& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (program == "copy" && words.size() == 3) {
    *operation = CopyFile{words[1].text, words[2].text};
    return true;
  }
  if (program == "del" && words.size() == 2) {
    *operation = DeleteFile{words[1].text};
    return true;
  }
  if (program != "sox" && program != "sox.exe") {
    *error = "unknown command \"" + words[0].text + "\"";
    return false;
  }
  SoxCommand command;
  // The program word is left out of what the sox parser sees.
  if (!ParseSoxCommand(std::vector<CommandWord>(words.begin() + 1, words.end()), &command, error)) {
    return false;
  }
  SoundRun run;
  run.mix = command.mix;
  for (const SoxInput& in : command.inputs) run.inputs.push_back({in.path, in.factor});
  run.channels = command.channels;
  run.rate = command.rate;
  run.output = command.output;
  // A depth given is a mix kept at full depth to the file.
  run.encoding.full_depth = command.bits != 0;
  // 24 maps to k24, 32 to kFloat32, and 16 or no -b at all to k16.
  run.encoding.depth = command.bits == 24   ? SampleDepth::k24
                       : command.bits == 32 ? SampleDepth::kFloat32
                                            : SampleDepth::k16;
  // Without -C the default Vorbis quality stays.
  if (command.compression) run.encoding.vorbis_quality = *command.compression;
  // Effects made in place: g++ 12 warns, wrongly, of uninitialised
  // storage when a temporary is converted into the variant.
  for (const SoxEffect& e : command.effects) {
    if (e.name == "dither") {
      run.encoding.dither = true;  // how the file is written, not a step of the sound
    } else if (e.name == "trim") {
      // The trim parser makes sure a start is always present.
      TrimEffect trim{{e.args[0]}, std::nullopt};
      if (e.args.size() == 2) trim.length = SecondsAsText{e.args[1]};
      run.effects.push_back(trim);
    } else if (e.name == "reverse") {
      run.effects.emplace_back(std::in_place_type<ReverseEffect>);
    } else if (e.name == "fade") {
      // Only the stop and the fade-out are kept; the "t" and the zero start carry nothing.
      run.effects.emplace_back(std::in_place_type<FadeEffect>, SecondsAsText{e.args[2]},
                               SecondsAsText{e.args[3]});
    } else if (e.name == "pad") {
      run.effects.emplace_back(std::in_place_type<PadEffect>, SecondsAsText{e.args[0]},
                               SecondsAsText{e.args[1]});
    } else if (e.name == "pan") {
      // Out-of-range balances are pinned to the ends: 1.5 becomes 1.
      run.effects.emplace_back(std::in_place_type<PanEffect>,
                               std::clamp(LeadingDecimal(e.args[0]), -1.0, 1.0));
    } else {
      // The only effect name left here is reverb. Given values fill the fields in order, each
      // clamped to 0 to 100; missing ones keep the ReverbSettings defaults.
      ReverbSettings s;
      double* fields[] = {&s.reverberance, &s.hf_damping, &s.room_scale, &s.stereo_depth};
      for (size_t i = 0; i < e.args.size() && i < 4; ++i) {
        double v = 0;
        ParseFactor(e.args[i], &v);
        *fields[i] = std::clamp(v, 0.0, 100.0);
      }
      run.effects.push_back(ReverbEffect{s});
    }
  }
  *operation = std::move(run);
  return true;
}

namespace {

// Backslashes become slashes, so Windows and POSIX spellings of one path describe alike.
std::string Path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return "\"" + path + "\"";
}

// %g drops trailing zeros: 100 prints as 100 and 0.5 as 0.5.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Times are shown as frame counts at 44100, so two spellings of one time describe alike; a time
// that does not parse keeps its starting value, -1, or 0 for a trim start.
struct EffectText {
  std::string operator()(const TrimEffect& e) const {
    int64_t start = 0, length = -1;
    ParseSeconds(e.start.text, 44100, &start);
    if (e.length) ParseSeconds(e.length->text, 44100, &length);
    return " trim@" + std::to_string(start) + (e.length ? "+" + std::to_string(length) : "");
  }
  std::string operator()(const ReverseEffect&) const { return " reverse"; }
  std::string operator()(const FadeEffect& e) const {
    int64_t stop = -1, length = -1;
    ParseSeconds(e.stop.text, 44100, &stop);
    ParseSeconds(e.fade_out.text, 44100, &length);
    return " fade@" + std::to_string(stop) + "-" + std::to_string(length);
  }
  std::string operator()(const PadEffect& e) const {
    int64_t before = -1, after = -1;
    ParseSeconds(e.before.text, 44100, &before);
    ParseSeconds(e.after.text, 44100, &after);
    return " pad@" + std::to_string(before) + "+" + std::to_string(after);
  }
  std::string operator()(const PanEffect& e) const { return " pan " + Number(e.balance); }
  std::string operator()(const ReverbEffect& e) const {
    const ReverbSettings& r = e.settings;
    return " reverb " + Number(r.reverberance) + " " + Number(r.hf_damping) + " " +
           Number(r.room_scale) + " " + Number(r.stereo_depth);
  }
};

}  // namespace

std::string DescribeOperation(const Operation& operation) {
  if (const auto* copy = std::get_if<CopyFile>(&operation)) {
    return "copy " + Path(copy->from) + " to " + Path(copy->to);
  }
  if (const auto* del = std::get_if<DeleteFile>(&operation)) return "delete " + Path(del->path);
  const SoundRun& run = std::get<SoundRun>(operation);
  std::string text = run.mix ? "mix" : "join";
  for (const SoundInput& in : run.inputs) {
    text += " " + Path(in.path) + (in.volume ? "@" + Number(*in.volume) : "");
  }
  text += " into " + Path(run.output) + " channels " + std::to_string(run.channels) + " rate " +
          std::to_string(run.rate);
  for (const SoundEffect& e : run.effects) text += std::visit(EffectText{}, e);
  const FileEncoding& encoding = run.encoding;
  // The encoding is shown only when it differs from a default FileEncoding.
  if (encoding != FileEncoding{}) {
    text += " as " + DepthText(encoding.depth) + (encoding.full_depth ? " of the full-depth mix" : "") +
            (encoding.dither ? ", dithered" : "") + ", Vorbis quality " + Number(encoding.vorbis_quality);
  }
  return text;
}

// A line that cannot be read is reported with the parser's error; otherwise the difference shows
// both descriptions, one under the other.
bool LineMatchesOperation(const Command& command, std::string* difference) {
  Operation read;
  std::string error;
  if (!ParseCommandLine(command.line, &read, &error)) {
    *difference = "cannot read " + command.line + ": " + error;
    return false;
  }
  const std::string said = DescribeOperation(read);
  const std::string done = DescribeOperation(command.operation);
  if (said == done) return true;
  *difference = command.line + "\n  says:  " + said + "\n  does:  " + done;
  return false;
}

}  // namespace tamboro::testing
