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
  if (volume_text.empty()) {
    std::snprintf(digits, sizeof digits, "%.9g", volume);
    volume_text = digits;
  }
  SoundRun run;
  run.inputs = {{from, volume}};
  run.output = to;
  return {"sox -v " + std::string(volume_text) + " " + Quoted(from) + " " + Quoted(to), std::move(run)};
}

std::string OutputOf(const Operation& operation) {
  if (const auto* copy = std::get_if<CopyFile>(&operation)) return copy->to;
  if (const auto* run = std::get_if<SoundRun>(&operation)) return run->output;
  return {};
}

}  // namespace tamboro
