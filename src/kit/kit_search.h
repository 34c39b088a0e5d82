#pragma once
// Kits by name or path: the folders searched (the home folder's kits/, the
// folders of $TAMBORO_KIT_PATH, Hydrogen's own), a kit found in them, and
// the list --list-kits shows.
//
//   FoundKit found = FindKit("Audiophob", KitFolders(home_dir));
//   if (!found.problem.empty()) ...;   // no such kit, with where it looked

#include <optional>
#include <string>
#include <vector>

#include "kit/read_kit.h"

namespace tamboro {

// Each ends in a separator; `kit_path` is $TAMBORO_KIT_PATH's value, if set.
std::vector<std::string> KitFolders(const std::string& home_dir, const std::optional<std::string>& kit_path);

struct [[nodiscard]] FoundKit {
  std::string path;     // a kit folder, a drumkit.xml or an .sfz
  std::string problem;  // none found: what was asked and where it looked
};

// `spec` as a path when something is there; else the kit in the folders
// whose folder or file is so named, or whose own name it is (any case).
FoundKit FindKit(const std::string& spec, const std::vector<std::string>& folders);

struct ListedKit {
  std::string path;
  KitRead read;
};

// Every kit in the folders, in their order, each as read.
std::vector<ListedKit> ListKits(const std::vector<std::string>& folders);

// The kits, each with its instruments and their roles; the folders
// searched first.
std::string KitListText(const std::vector<ListedKit>& kits, const std::vector<std::string>& folders);

}  // namespace tamboro
