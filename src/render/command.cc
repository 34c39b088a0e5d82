/*
 * Builds the Commands a render plan hands to a runner, each pairing the line kept for the record
 * with the operation the runner executes. SetOutputEncoding edits a built SoundRun command, so it
 * must follow its builder; OutputOf reads back the file any operation writes.
 */
#include "render/command.h"

#include <cstdio>

namespace tamboro {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

Command CopyCommand(const std::string& from, const std::string& to) {
  return {"copy " + Quoted(from) + " " + Quoted(to), CopyFile{from, to}};
}

Command DeleteCommand(const std::string& path) {
  return {"del " + Quoted(path), DeleteFile{path}};
}

Command VolumeCommand(const std::string& from, const std::string& to, double volume,
                      std::string_view volume_text) {
  char digits[32];
  // An empty volume_text means the factor is printed to nine significant digits, so 0.6 is written
  // as "0.6".
  if (volume_text.empty()) {
    std::snprintf(digits, sizeof digits, "%.9g", volume);
    volume_text = digits;
  }
  SoundRun run;
  run.inputs = {{from, volume}};
  run.output = to;
  return {"sox -v " + std::string(volume_text) + " " + Quoted(from) + " " + Quoted(to), std::move(run)};
}

void SetOutputEncoding(Command& command, const FileEncoding& encoding) {
  SoundRun& run = std::get<SoundRun>(command.operation);
  run.encoding = encoding;
  std::string before;
  if (encoding.full_depth) {
    before += encoding.depth == SampleDepth::k16   ? "-b 16 "
              : encoding.depth == SampleDepth::k24 ? "-b 24 "
                                                   : "-b 32 -e floating-point ";
  }
  if (encoding.vorbis_quality != kDefaultVorbisQuality) {
    char quality[32];
    std::snprintf(quality, sizeof quality, "-C %g ", encoding.vorbis_quality);
    before += quality;
  }
  // The output is the line's last quoted name before its effects.
  const size_t at = command.line.rfind(Quoted(run.output));
  // When the quoted output is not in the line, the line stays as it was, though run.encoding is
  // already set.
  if (at == std::string::npos) return;
  command.line.insert(at, before);
  // Dither goes right after the quoted output, where effects start; the flags went before it.
  if (encoding.dither) command.line.insert(at + before.size() + Quoted(run.output).size(), " dither");
}

std::string OutputOf(const Operation& operation) {
  if (const auto* copy = std::get_if<CopyFile>(&operation)) return copy->to;
  if (const auto* run = std::get_if<SoundRun>(&operation)) return run->output;
  return {};
}

}  // namespace tamboro
