/*
 * The program's own folder is the only folder given, and none when it cannot be found.
 */
#include "platform/program_library_path.h"

#include "platform/program_path.h"

namespace tamboro {

std::vector<std::string> ProgramLibraryPath() {
  std::string folder = ExecutableDir();
  if (folder.empty()) return {};
  return {folder};
}

}  // namespace tamboro
