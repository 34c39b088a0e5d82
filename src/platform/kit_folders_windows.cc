#include "platform/kit_folders.h"

#include <utility>

#include "platform/environment.h"
#include "platform/path_text.h"

namespace tamboro {

std::vector<std::string> HydrogenKitFolders() {
  std::vector<std::string> folders;
  // Hydrogen for Windows keeps a user's kits where it does on other systems,
  // under the profile, and its own beside the program.
  for (const auto& [variable, below] : {std::pair{"USERPROFILE", ".hydrogen\\data\\drumkits\\"},
                                        std::pair{"ProgramFiles", "Hydrogen\\data\\drumkits\\"}}) {
    const std::optional<std::string> base = EnvironmentVariable(variable);
    if (base && !base->empty()) folders.push_back(WithSeparator(*base) + below);
  }
  return folders;
}

char FolderListSeparator() { return ';'; }

}  // namespace tamboro
