#include "render/output_choice.h"

#include "platform/paths.h"
#include "render/output_names.h"
#include "settings/output_format.h"

namespace tamboro {
namespace {

// Why no file can be made in the folder, or "".
std::string FolderProblem(const std::string& folder) {
  const std::string shown = folder.empty() ? "." : folder;
  // "file.wav/" names no folder, but the file it names is the reason.
  const size_t end = folder.find_last_not_of('/');
  switch (KindOfPath(end == std::string::npos ? folder : folder.substr(0, end + 1))) {
    case PathKind::kNothing: return "The output folder " + shown + " does not exist";
    case PathKind::kFolder: break;
    default: return "The output folder " + shown + " is not a folder";
  }
  std::string error;
  if (!CanWriteInFolder(folder, &error)) return "The output folder " + shown + " cannot be written: " + error;
  return {};
}

}  // namespace

OutputChoice ChooseOutput(const std::string& path, bool midi_only, bool format_given, int format) {
  OutputChoice choice;
  const PathKind kind = KindOfPath(path);
  if (kind == PathKind::kFolder || path.ends_with('/')) {
    choice.problem = FolderProblem(path);
    if (choice.problem.empty()) choice.folder = path.ends_with('/') ? path : path + "/";
    return choice;
  }
  const size_t slash = path.rfind('/');
  choice.problem = FolderProblem(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  if (!choice.problem.empty()) return choice;
  if (kind == PathKind::kOther) {
    choice.problem = "The output " + path + " is not a file";
    return choice;
  }
  if (midi_only) {
    if (!path.ends_with(kMidiExtension)) {
      choice.problem = "The output " + path + " of --midi-only must end in " + std::string(kMidiExtension);
    }
    choice.file = path;
    return choice;
  }
  const size_t dot = path.rfind('.');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
  const OutputFormat* named = OutputFormatOfExtension(extension);
  if (named == nullptr) {
    std::string known;
    for (const OutputFormat& f : OutputFormats()) known += (known.empty() ? "" : ", ") + std::string(f.extension);
    choice.problem = "The output " + path + " does not say its format: end its name in one of " + known;
    return choice;
  }
  if (format_given && format != kFormatAsk && format != named->code) {
    choice.problem = "The output " + path + " is named for format " + std::to_string(named->code) + ", not the " +
                     std::to_string(format) + " asked for";
    return choice;
  }
  choice.file = path;
  choice.format = named->code;
  return choice;
}

}  // namespace tamboro
