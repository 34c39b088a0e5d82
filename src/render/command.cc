#include "render/command.h"

namespace tamboro {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

Command CopyCommand(const std::string& from, const std::string& to) {
  return {"copy " + Quoted(from) + " " + Quoted(to), CopyFile{from, to}};
}

Command DeleteCommand(const std::string& path) {
  return {"del " + Quoted(path), DeleteFile{path}};
}

std::string OutputOf(const Operation& operation) {
  if (const auto* copy = std::get_if<CopyFile>(&operation)) return copy->to;
  if (const auto* run = std::get_if<SoundRun>(&operation)) return run->output;
  return {};
}

}  // namespace tamboro
