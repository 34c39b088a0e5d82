#include "platform/module_folders.h"

#include "platform/program_path.h"

// The installed module folder relative to the installed program's folder,
// as the build's installation rules place them.
#ifndef TAMBORO_MODULES_FROM_PROGRAM
#error "the build defines TAMBORO_MODULES_FROM_PROGRAM"
#endif

namespace tamboro {

std::vector<std::string> ModuleFolders() {
  const std::string folder = ExecutableDir();
  if (folder.empty()) return {};
  return {folder, folder + TAMBORO_MODULES_FROM_PROGRAM + "/"};
}

}  // namespace tamboro
