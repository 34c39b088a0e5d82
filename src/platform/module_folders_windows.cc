/*
 * Only the program's folder holds modules here; an unknown folder gives an empty list.
 */
#include "platform/module_folders.h"

#include "platform/program_path.h"

namespace tamboro {

std::vector<std::string> ModuleFolders() {
  std::string folder = ExecutableDir();
  if (folder.empty()) return {};
  return {folder};
}

}  // namespace tamboro
