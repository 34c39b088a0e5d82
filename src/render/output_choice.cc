/*
 * Checks an -o PATH before anything is rendered and turns it into an OutputChoice. ChooseOutput
 * first decides whether PATH is a folder or a whole file name, and then runs FolderProblem on the
 * folder that would hold the outputs. A file name is then checked for its kind, and for a ".mid"
 * ending under --midi-only or, otherwise, for an extension that names a format agreeing with any
 * format given. Each check that fails sets problem and returns at once.
 */
#include "render/output_choice.h"

#include "platform/path_text.h"
#include "platform/paths.h"
#include "render/output_names.h"
#include "settings/output_format.h"

namespace tamboro {
namespace {

// Why no file can be made in the folder, or "".
std::string FolderProblem(const std::string& folder) {
  // A bare file name has an empty folder part, which messages show as ".".
  const std::string shown = folder.empty() ? "." : folder;
  // "file.wav/" names no folder, but the file it names is the reason.
  std::string bare = folder;
  while (bare.size() > 1 && IsSeparator(bare.back())) bare.pop_back();
  // Trailing separators are stripped, keeping a lone root one, so "file.wav/" is judged by what
  // "file.wav" is and is reported as not a folder.
  switch (KindOfPath(bare)) {
    case PathKind::kNothing: return "The output folder " + shown + " does not exist";
    case PathKind::kFolder: break;
    default: return "The output folder " + shown + " is not a folder";
  }
  std::string error;
  // The write test gets the folder as given, separators included, not the stripped form.
  if (!CanWriteInFolder(folder, &error)) return "The output folder " + shown + " cannot be written: " + error;
  return {};
}

}  // namespace

OutputChoice ChooseOutput(const std::string& path, bool midi_only, bool format_given, int format) {
  OutputChoice choice;
  const PathKind kind = KindOfPath(path);
  // An existing folder, or any PATH ending in a separator, is a folder choice; WithSeparator adds
  // the separator the test expects for "out".
  if (kind == PathKind::kFolder || EndsInSeparator(path)) {
    choice.problem = FolderProblem(path);
    if (choice.problem.empty()) choice.folder = WithSeparator(path);
    return choice;
  }
  const size_t name_at = FileNameStart(path);
  // The folder part keeps its separator, so "nodir/x.wav" is reported as "nodir/ does not exist".
  choice.problem = FolderProblem(path.substr(0, name_at));
  if (!choice.problem.empty()) return choice;
  // kNothing passes here because the file is yet to be made; only an existing thing that is
  // neither file nor folder, such as a FIFO, is refused.
  if (kind == PathKind::kOther) {
    choice.problem = "The output " + path + " is not a file";
    return choice;
  }
  if (midi_only) {
    // Under --midi-only a wrong ending still fills file below, so callers must read problem first.
    if (!path.ends_with(kMidiExtension)) {
      choice.problem = "The output " + path + " of --midi-only must end in " + std::string(kMidiExtension);
    }
    choice.file = path;
    return choice;
  }
  const size_t dot = path.rfind('.');
  // A dot inside a folder name gives no extension, e.g. "a.b/x".
  const std::string extension = dot == std::string::npos || dot < name_at ? std::string() : path.substr(dot);
  const OutputFormat* named = OutputFormatOfExtension(extension);
  if (named == nullptr) {
    std::string known;
    for (const OutputFormat& f : OutputFormats()) known += (known.empty() ? "" : ", ") + std::string(f.extension);
    choice.problem = "The output " + path + " does not say its format: end its name in one of " + known;
    return choice;
  }
  // kFormatAsk stands for no particular format, so only a differing specific format is refused,
  // e.g. format 1 with a ".wav" name.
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
