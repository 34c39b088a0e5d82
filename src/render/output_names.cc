/*
 * Builds and recognises every name a run delivers, as string work over the path helpers. MixName
 * and PictureOf put the pattern's base beside the pattern or in -o FOLDER. StemName,
 * TitledStemName and MidiBeside derive from the mix's name, and Numbered adds "-n" before an
 * extension. IsKeptMixName, IsPatternName and BatchLogNames recognise names or assign them within
 * the program folder or a batch. ExtensionAt is the one shared rule for where an extension starts,
 * so a dot in a folder name never counts.
 */
#include "render/output_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "pattern/sample_title.h"
#include "platform/clock.h"
#include "platform/path_text.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

// Month, day, two-digit year, then 12-hour hour, minutes and AM/PM.
constexpr char kSuffixPattern[] = "_%m-%d-%y_%I.%M%p";
constexpr std::string_view kPatternExtension = ".ktb";
constexpr std::string_view kLogStem = "ktblog-";
constexpr std::string_view kLogExtension = ".txt";

// Where the name's extension starts within it, or its size when it has
// none: the last dot of the file name, unless it starts the file name.
size_t ExtensionAt(std::string_view name) {
  const size_t file = FileNameStart(name);
  const size_t dot = name.rfind('.');
  // A dot at the very start of the file name, as in "x/.ktb", is not an extension.
  return dot == std::string_view::npos || dot <= file ? name.size() : dot;
}

}  // namespace

std::string OutputSuffix(std::time_t now) { return FormatLocalTime(now, kSuffixPattern); }

std::string MixName(const OutputPlace& place, std::time_t now, std::string_view extension) {
  // -o FILE is used as it stands, with no suffix and no extension added.
  if (!place.file.empty()) return place.file;
  // In -o FOLDER only the base's file name is kept, dropping the pattern's own folders.
  const std::string base = place.folder.empty() ? place.base : place.folder + FileNameOf(place.base);
  return base + OutputSuffix(now) + std::string(extension);
}

std::string PictureOf(const OutputPlace& place) {
  return (place.folder.empty() ? place.base : place.folder + FileNameOf(place.base)) + std::string(kPictureExtension);
}

namespace {

std::string StemOf(const std::string& mix, int drum, const std::string& title, std::string_view extension) {
  std::string base = mix;
  // The extension is cut only when the mix ends in it and is longer than it.
  if (base.size() > extension.size() && base.ends_with(extension)) base.resize(base.size() - extension.size());
  char number[8];
  std::snprintf(number, sizeof number, "%02d", drum);
  // An empty title becomes "drum", e.g. sample "Samples\\" as drum 10 gives "_drum10_drum".
  return base + "_drum" + number + "_" + (title.empty() ? "drum" : title) + std::string(extension);
}

}  // namespace

std::string StemName(const std::string& mix, int drum, const std::string& sample,
                     std::string_view extension) {
  return StemOf(mix, drum, SampleTitle(sample), extension);
}

std::string TitledStemName(const std::string& mix, int drum, std::string_view title,
                           std::string_view extension) {
  std::string safe;
  for (char c : title) {
    // What either system refuses in a file name, and control bytes.
    const bool refused = static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    // Each refused byte becomes '-', so the name keeps its length.
    safe += refused ? '-' : c;
  }
  // Windows drops trailing dots and blanks from a name.
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  // Trimming can leave nothing, which StemOf then turns into "drum".
  return StemOf(mix, drum, SampleNameText(safe), extension);  // UTF-8, as a sample title is
}

std::string MidiBeside(const std::string& audio) {
  return audio.substr(0, ExtensionAt(audio)) + std::string(kMidiExtension);
}

std::string Numbered(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t at = ExtensionAt(name);
  // "/a.b/pic" becomes "/a.b/pic-2": the folder's dot is not an extension.
  return name.substr(0, at) + "-" + std::to_string(n) + name.substr(at);
}

std::string KeptMixName(const std::string& program_dir) { return MixFile(program_dir); }

bool IsKeptMixName(std::string_view name) {
  // The kept name comes from MixFile with no folder, so recognition follows it.
  const std::string first = KeptMixName("");
  if (name == first) return true;
  // "final-<n>.wav", n from 2, as Numbered makes them.
  const size_t at = ExtensionAt(first);
  const std::string_view stem = std::string_view(first).substr(0, at);
  const std::string_view extension = std::string_view(first).substr(at);
  if (!name.starts_with(stem) || !name.ends_with(extension)) return false;
  std::string_view rest = name.substr(stem.size(), name.size() - stem.size() - extension.size());
  if (rest.size() < 2 || rest[0] != '-') return false;
  rest.remove_prefix(1);
  // A leading zero is refused, since Numbered never writes one.
  if (rest[0] == '0') return false;
  if (!std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return false;
  }
  // A single digit must be 2 to 9: Numbered returns the plain name for n of 1.
  return rest.size() > 1 || rest[0] >= '2';
}

bool IsPatternName(std::string_view arg) {
  if (arg.size() < kPatternExtension.size()) return false;
  const std::string_view end = arg.substr(arg.size() - kPatternExtension.size());
  // The extension constant is lower case, so lowering only the argument matches any case.
  return std::equal(end.begin(), end.end(), kPatternExtension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

std::string PatternTitle(const std::string& path) {
  std::string name = FileNameOf(path);
  if (IsPatternName(name)) name.resize(name.size() - kPatternExtension.size());
  return name;
}

std::vector<std::string> BatchLogNames(const std::vector<std::string>& patterns) {
  std::vector<std::string> titles;
  for (const std::string& p : patterns) titles.push_back(PatternTitle(p));
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (size_t i = 0; i < patterns.size(); ++i) {
    // A title found more than once gets its 1-based place in the list appended.
    const bool shared = std::count(titles.begin(), titles.end(), titles[i]) > 1;
    const std::string wanted = std::string(kLogStem) + titles[i] +
                               (shared ? "-" + std::to_string(i + 1) : "") + std::string(kLogExtension);
    // "song-1.ktb" beside two "song.ktb" would want one log twice.
    std::string name = wanted;
    // E.g. "a/song.ktb", "b/song.ktb" and "song-1.ktb": the third also wants "ktblog-song-1.txt"
    // and gets "ktblog-song-1-2.txt".
    for (int n = 2; taken.count(name) > 0; ++n) name = Numbered(wanted, n);
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

}  // namespace tamboro
