/*
 * Finds drum kits on disk. KitFolders builds the search order: the home folder's kits, then each
 * entry of the kit path variable, then Hydrogen's folders, each ending in a separator. KitsIn
 * lists one folder's kits in name order. FindKit tries the spec as a path, then as a folder or
 * file name across the folders in order, and only then reads each candidate and compares the kit's
 * own name. ListKits reads every kit, and KitListText formats the result.
 */
#include "kit/kit_search.h"

#include <algorithm>
#include <cstdio>

#include "kit/drum_role.h"
#include "kit/kit_mapping.h"
#include "kit/reader_text.h"
#include "platform/kit_folders.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace tamboro {
namespace {

constexpr char kHomeKits[] = "kits";
constexpr char kHydrogenKitFile[] = "drumkit.xml";
constexpr char kSfzExtension[] = ".sfz";

// The suffix check ignores case, so "Rock.SFZ" counts as an SFZ file.
bool IsSfzName(const std::string& name) { return EndsWithIgnoringAsciiCase(name, kSfzExtension); }

// A folder's entries that are kits: folders holding a drumkit.xml or an
// .sfz, and .sfz files, in name order.
std::vector<std::string> KitsIn(const std::string& folder) {
  std::vector<std::string> names, kits;
  std::string error;
  // A folder that cannot be listed holds no kit the user could mean.
  if (!NamesInFolder(folder, &names, &error)) return kits;
  // Sorting makes the first name match within a folder the same on every run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Plain concatenation relies on the folder ending in a separator, as KitFolders' entries do.
    const std::string path = folder + name;
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::kFile && IsSfzName(name)) {
      kits.push_back(path);
      continue;
    }
    if (kind != PathKind::kFolder) continue;
    const std::string inside = WithSeparator(path);
    std::vector<std::string> entries;
    if (!NamesInFolder(inside, &entries, &error)) continue;
    // Only the subfolder's top level is checked: a drumkit.xml (exact case) or any .sfz makes it a
    // kit.
    const bool kit = std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
      return entry == kHydrogenKitFile || IsSfzName(entry);
    });
    if (kit) kits.push_back(inside);
  }
  return kits;
}

// The name a kit is found by: its folder's or its file's, without ".sfz".
std::string EntryName(const std::string& kit_path) {
  std::string path = kit_path;
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  std::string name = FileNameOf(path);
  if (IsSfzName(name)) name.resize(name.size() - std::string(kSfzExtension).size());
  return name;
}

std::string FolderListText(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

}  // namespace

std::vector<std::string> KitFolders(const std::string& home_dir, const std::optional<std::string>& kit_path) {
  std::vector<std::string> folders;
  // The home kits folder is searched first.
  if (!home_dir.empty()) folders.push_back(WithSeparator(home_dir + kHomeKits));
  if (kit_path) {
    const char separator = FolderListSeparator();
    size_t start = 0;
    // The "<=" lets the last entry end at the string's end, and "end > start" skips empty entries;
    // "a:b" pushes "a" (0..1) and "b" (2..3), then start 4 stops the loop.
    while (start <= kit_path->size()) {
      const size_t end = std::min(kit_path->find(separator, start), kit_path->size());
      if (end > start) folders.push_back(WithSeparator(kit_path->substr(start, end - start)));
      start = end + 1;
    }
  }
  for (const std::string& folder : HydrogenKitFolders()) folders.push_back(folder);
  return folders;
}

FoundKit FindKit(const std::string& spec, const std::vector<std::string>& folders) {
  // Anything existing at the spec is taken as it is, kit or not; reading it later reports what it
  // is.
  if (KindOfPath(spec) != PathKind::kNothing) return {spec, ""};
    // Folder and file names first: they are what the user sees.
  std::vector<std::string> candidates;
  for (const std::string& folder : folders) {
    for (const std::string& kit : KitsIn(folder)) {
      // Folder order decides: the first name match returns before any kit is read.
      if (SameIgnoringAsciiCase(EntryName(kit), spec)) return {kit, ""};
      candidates.push_back(kit);
    }
  }
  // The second pass reads every candidate kit; a kit that fails to read is skipped.
  for (const std::string& kit : candidates) {
    const KitRead read = ReadKit(kit);
    if (read.kit && SameIgnoringAsciiCase(read.kit->name, spec)) return {kit, ""};
  }
  return {"", "no kit is at \"" + spec + "\" nor named so in " + FolderListText(folders) +
                  " (--list-kits lists the kits found)"};
}

std::vector<ListedKit> ListKits(const std::vector<std::string>& folders) {
  std::vector<ListedKit> kits;
  for (const std::string& folder : folders) {
    // Unreadable kits stay in the list with their problem, so KitListText can show why.
    for (const std::string& kit : KitsIn(folder)) kits.push_back({kit, ReadKit(kit)});
  }
  return kits;
}

std::string KitListText(const std::vector<ListedKit>& kits, const std::vector<std::string>& folders) {
  std::string text = "Kit folders: " + FolderListText(folders) + "\n";
  if (kits.empty()) return text + "No kit was found.\n";
  for (const ListedKit& listed : kits) {
    text += "\n";
    if (!listed.read.kit) {
      text += EntryName(listed.path) + ": cannot be read: " + listed.read.problem + "\n";
      continue;
    }
    const DrumKit& kit = *listed.read.kit;
    text += kit.name + "  (" + (kit.format == KitFormat::kSfz ? "SFZ" : "Hydrogen") + ", " + kit.path + ")\n";
    for (size_t i = 0; i < kit.instruments.size(); ++i) {
      const KitInstrument& instrument = kit.instruments[i];
      const std::optional<int> role = InstrumentRole(instrument);
      // snprintf truncates the line to 255 characters, which cuts long names; instruments are
      // numbered from 1, as --map numbers them.
      char line[256];
      std::snprintf(line, sizeof line, "  %3zu  %-32s %-14s %zu layer%s\n", i + 1,
                    instrument.name.empty() ? "(no name)" : instrument.name.c_str(),
                    role ? RoleName(*role).c_str() : "-", instrument.layers.size(),
                    instrument.layers.size() == 1 ? "" : "s");
      text += line;
    }
  }
  return text;
}

}  // namespace tamboro
