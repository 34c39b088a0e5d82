#include "output/tag_writer.h"

#include <optional>

#include "platform/dynamic_library.h"
#include "platform/module_folders.h"

namespace tamboro {
namespace {

// The module's file, beside a built program, in the module folder once
// installed (module_folders.h).
constexpr char kModuleName[] = "tamboro-tags.so";

struct LoadedWriter {
  std::optional<DynamicLibrary> library;
  TagWriter writer = nullptr;
  std::string error;
};

LoadedWriter Load() {
  LoadedWriter loaded;
  // By its full path, so no search path of the loader's is involved.
  std::string why = "not in the program's module folders";
  for (const std::string& folder : ModuleFolders()) {
    std::string failure;
    loaded.library = DynamicLibrary::Open(folder + kModuleName, &failure);
    if (loaded.library) break;
    // A module that is there but cannot be loaded says more than the
    // folders where it is not.
    if (failure.find("No such file") == std::string::npos) why = failure;
  }
  if (!loaded.library) {
    loaded.error = "the tag writer (" + std::string(kModuleName) + ") cannot be loaded: " + why;
    return loaded;
  }
  loaded.writer = reinterpret_cast<TagWriter>(loaded.library->Symbol(kTagWriterSymbol));
  if (loaded.writer == nullptr) {
    loaded.error = "the tag writer (" + std::string(kModuleName) + ") has no " + kTagWriterSymbol;
  }
  return loaded;
}

}  // namespace

TagWriter FindTagWriter(std::string* error) {
  // Loaded by the first run that tags, once for the process: loading it at
  // start would cost every run, tagging or not, TagLib's load.
  static const LoadedWriter loaded = Load();
  if (loaded.writer == nullptr) *error = loaded.error;
  return loaded.writer;
}

}  // namespace tamboro
