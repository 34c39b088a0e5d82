/*
 * Asks the dynamic loader for the main program's library search path in two dlinfo calls: the
 * first gives the size and count of the list, the second fills a block of that size. Each
 * non-empty folder is kept, in the loader's order, ending in '/'.
 */
#include "platform/program_library_path.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <memory>

namespace tamboro {

std::vector<std::string> ProgramLibraryPath() {
  std::vector<std::string> folders;
  void* program = dlopen(nullptr, RTLD_NOW);
  if (program == nullptr) return folders;
  Dl_serinfo size;
  // A size below the header itself leaves no room for any entry, so no folders are returned.
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    // The loader fills a block of the size it gave: the list, then its texts.
    const std::unique_ptr<char[]> block(new char[size.dls_size]);
    auto* info = reinterpret_cast<Dl_serinfo*>(block.get());
    // RTLD_DI_SERINFO needs the size and count from the first call set in the block before it
    // fills it.
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) {
        std::string folder = info->dls_serpath[i].dls_name;
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        folders.push_back(std::move(folder));
      }
    }
  }
  // Drops the reference dlopen took, whether or not the list was read.
  dlclose(program);
  return folders;
}

}  // namespace tamboro
