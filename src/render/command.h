#pragma once
// One step of a render's plan: the line the plan has always written for it,
// kept for the record and the plan tests, and the operation it stands for,
// which a runner executes without reading the line back. Paths in an
// operation are used exactly as they are: no character in a folder name
// can change what a step does.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/reverb.h"
#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

// "copy" with a source and a destination.
struct CopyFile {
  std::string from;
  std::string to;
};

// "del": an absent file is no error.
struct DeleteFile {
  std::string path;
};

struct SoundInput {
  std::string path;
  std::optional<double> volume;  // "-v F" before it
};

// A position or length as the line writes it ("1.234000", or "1200s" for
// a count of frames): worked into frames from this text exactly as the
// sound tool works it.
struct SecondsAsText {
  std::string text;
};

// Keeps frames from `start` on, at most `length` of them when given.
struct TrimEffect {
  SecondsAsText start;
  std::optional<SecondsAsText> length;
};
struct ReverseEffect {};
// A mono sound spread to two channels: left (1 - balance) / 2, right
// (1 + balance) / 2, the balance within -1 to 1.
struct PanEffect {
  double balance = 0;
};
struct ReverbEffect {
  ReverbSettings settings;
};
// "fade t 0 <stop> <fade_out>": the sound ends at `stop`, its last
// `fade_out` before that ramped linearly to silence (a choked instrument).
// As the sound tool reads it, a stop of 0 is the sound's own end, a stop
// past the end pads with silence, and a fade longer than the stop is none.
struct FadeEffect {
  SecondsAsText stop;
  SecondsAsText fade_out;
};
// "pad <before> <after>": silence put before the sound and after it (the
// mix lengthened to a length, a repeat started later).
struct PadEffect {
  SecondsAsText before;
  SecondsAsText after;
};
using SoundEffect = std::variant<TrimEffect, ReverseEffect, PanEffect, ReverbEffect, FadeEffect, PadEffect>;

// A sound-tool run: the inputs joined end to end, or summed when `mix`,
// each at its volume; then the channel count and rate of the output, its
// effects in order, and the output written.
struct SoundRun {
  bool mix = false;
  std::vector<SoundInput> inputs;
  int channels = 0;  // 0: as the inputs have
  int rate = 0;      // 0: as the inputs have
  std::string output;
  std::vector<SoundEffect> effects;
  OnNameTaken on_taken = {};  // an output on disk: replaced, or kept and the next name taken
  FileEncoding encoding = {};  // how an output on disk holds its samples
};

using Operation = std::variant<CopyFile, DeleteFile, SoundRun>;

struct Command {
  std::string line;
  Operation operation;
};

// The common lines: "copy \"from\" \"to\"" and "del \"path\"".
Command CopyCommand(const std::string& from, const std::string& to);
Command DeleteCommand(const std::string& path);

// "sox -v <volume> \"from\" \"to\"": the file scaled by `volume`. The
// line writes volume_text when given (the fixed volumes keep the spelling
// they have always had, ".60"), else the factor to nine digits.
Command VolumeCommand(const std::string& from, const std::string& to, double volume,
                      std::string_view volume_text = {});

// A sound-tool command whose output is written as `encoding` says; its
// line says so as the sound tool would read it: "-b 24" (or "-b 32 -e
// floating-point") before the output when the mix is kept at full depth,
// "-C Q" for another Vorbis quality, and the "dither" effect after it.
// The default encoding leaves the line as it was.
void SetOutputEncoding(Command& command, const FileEncoding& encoding);

// The path as a line quotes it.
std::string Quoted(const std::string& path);

// The file an operation writes, or empty for a deletion: what a failed
// step was making.
std::string OutputOf(const Operation& operation);

}  // namespace tamboro
