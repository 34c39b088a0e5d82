/*
 * Turns a user's path into a parsed kit. ReadKit sends a folder to ReadKitFolder and anything else
 * that exists to ReadKitFile. ReadKitFolder reads the folder's drumkit.xml if anything has that
 * name, and otherwise its only .sfz file. ReadKitFile chooses the parser by extension, reads the
 * file within kMaxKitFileBytes and passes the parse through WithoutMissingSamples. Each failure
 * returns a KitRead with no kit and a problem that begins with the offending path.
 */
#include "kit/read_kit.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "kit/hydrogen_kit.h"
#include "kit/kit_limits.h"
#include "kit/reader_text.h"
#include "kit/sfz_kit.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamboro {
namespace {

constexpr std::string_view kHydrogenFileName = "drumkit.xml";

// A name that is more than its extension.
bool HasExtension(std::string_view name, std::string_view extension) {
  // The name must be strictly longer, so a bare ".sfz" is no SFZ file. Case is ignored, so
  // "Pearl.XML" counts as Hydrogen.
  return name.size() > extension.size() && EndsWithIgnoringAsciiCase(name, extension);
}

KitRead Problem(std::string text) { return KitRead{std::nullopt, std::move(text)}; }

// Kits name samples that were never shipped (Hydrogen's own kits have
// placeholders): such layers, and instruments left with none, are taken
// out with one note, so the kit plays what it has.
KitRead WithoutMissingSamples(KitRead read) {
  // A failed parse passes through unchanged.
  if (!read.kit) return read;
  DrumKit& kit = *read.kit;
  std::vector<std::string> missing;
  std::vector<KitInstrument> kept;
  for (KitInstrument& instrument : kit.instruments) {
    std::vector<KitLayer> layers;
    for (KitLayer& layer : instrument.layers) {
      // Anything that is not a regular file counts as missing, including a folder or nothing at
      // all.
      if (KindOfPath(layer.sample) == PathKind::kFile) {
        layers.push_back(std::move(layer));
        continue;
      }
      std::string name = FileNameOf(layer.sample);
      // The note lists file names rather than paths, each once, in the order they are first met.
      if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(std::move(name));
    }
    instrument.layers = std::move(layers);
    if (!instrument.layers.empty()) kept.push_back(std::move(instrument));
  }
  kit.instruments = std::move(kept);
  // Instruments that had no layers to begin with have already been dropped here, whether or not a
  // note follows.
  if (missing.empty()) return read;
  // If nothing is left to play, the whole kit becomes a problem that lists the missing names.
  if (kit.instruments.empty()) {
    return Problem(ListNote(kit.path + ": not a drum kit: none of its samples is there", missing));
  }
  kit.notes.push_back(ListNote("samples that are not there, left out", missing));
  return read;
}

KitRead ReadKitFile(const std::string& path) {
  const std::string name = FileNameOf(path);
  const bool sfz = HasExtension(name, ".sfz");
  // Any other extension is refused before the file is opened.
  if (!sfz && !HasExtension(name, ".xml")) {
    return Problem(path + ": not a drum kit: a kit is a Hydrogen drumkit.xml, an .sfz file or a folder with one");
  }
  const RegularFile file = ReadRegularFile(path, kMaxKitFileBytes);
  if (file.status != RegularFile::Status::kOk) return Problem(path + ": " + file.reason);
  // The SFZ parser gets ReadRegularFile to read its #include files, so included files are opened
  // the same way as the kit file.
  if (sfz) return WithoutMissingSamples(ParseSfzKit(file.bytes, path, ReadRegularFile));
  return WithoutMissingSamples(ParseHydrogenKit(file.bytes, path));
}

KitRead ReadKitFolder(const std::string& path) {
  const std::string folder = WithSeparator(path);
  const std::string hydrogen = folder + std::string(kHydrogenFileName);
  // Anything at that name, even a folder, takes precedence over .sfz files beside it. A non-file
  // there then fails inside ReadKitFile.
  if (KindOfPath(hydrogen) != PathKind::kNothing) return ReadKitFile(hydrogen);
  std::vector<std::string> names;
  std::string error;
  if (!NamesInFolder(path, &names, &error)) return Problem(path + ": " + error);
  std::vector<std::string> sfz;
  std::copy_if(names.begin(), names.end(), std::back_inserter(sfz),
               [](const std::string& name) { return HasExtension(name, ".sfz"); });
  // Byte order puts "a.SFZ" before "b.sfz", which keeps the listed names in the same order on
  // every run.
  std::sort(sfz.begin(), sfz.end());
  if (sfz.empty()) return Problem(path + ": not a drum kit: it holds no drumkit.xml and no .sfz file");
  if (sfz.size() > 1) {
    std::string list;
    for (const std::string& name : sfz) list += (list.empty() ? "" : ", ") + name;
    return Problem(path + ": not a drum kit on its own: it holds " + std::to_string(sfz.size()) +
                   " .sfz files (" + list + "); name one of them");
  }
  // folder ends with a separator, so the bare name can be appended.
  return ReadKitFile(folder + sfz.front());
}

}  // namespace

KitRead ReadKit(const std::string& path) {
  // Pipes and other non-regular paths take the default branch, where ReadRegularFile refuses them
  // with its own reason.
  switch (KindOfPath(path)) {
    case PathKind::kNothing:
      return Problem(path + ": no such file or folder");
    case PathKind::kFolder:
      return ReadKitFolder(path);
    default:
      return ReadKitFile(path);
  }
}

}  // namespace tamboro
