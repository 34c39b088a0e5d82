/*
 * Lists the user's kit folder under HOME, which is skipped when HOME is unset or empty, ahead of
 * the two shared folders; ':' separates folder lists.
 */
#include "platform/kit_folders.h"

#include "platform/environment.h"

namespace tamboro {

std::vector<std::string> HydrogenKitFolders() {
  std::vector<std::string> folders;
  if (const std::optional<std::string> home = EnvironmentVariable("HOME"); home && !home->empty()) {
    // A HOME that already ends in '/' gets no second one, so "/home/me/" gives
    // "/home/me/.hydrogen/data/drumkits/".
    folders.push_back(*home + (home->ends_with('/') ? "" : "/") + ".hydrogen/data/drumkits/");
  }
  folders.push_back("/usr/local/share/hydrogen/data/drumkits/");
  folders.push_back("/usr/share/hydrogen/data/drumkits/");
  return folders;
}

char FolderListSeparator() { return ':'; }

}  // namespace tamboro
