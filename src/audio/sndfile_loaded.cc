#include <optional>

#include "audio/sndfile_functions.h"
#include "platform/dynamic_library.h"

namespace tamboro {
namespace {

// The library's name as Debian's libsndfile1 installs it.
constexpr char kLibraryName[] = "libsndfile.so.1";

struct LoadedLibrary {
  std::optional<DynamicLibrary> library;
  SndfileFunctions functions{};
  std::string error;  // empty once every function is found
};

template <typename Function>
bool Find(const DynamicLibrary& library, const char* name, Function* function, std::string* error) {
  *function = reinterpret_cast<Function>(library.Symbol(name));
  if (*function == nullptr && error->empty()) {
    *error = std::string("libsndfile (") + kLibraryName + ") has no " + name;
  }
  return *function != nullptr;
}

LoadedLibrary Load() {
  LoadedLibrary loaded;
  std::string why;
  loaded.library = DynamicLibrary::Open(kLibraryName, &why);
  if (!loaded.library) {
    loaded.error = std::string("libsndfile (") + kLibraryName + ") cannot be loaded: " + why;
    return loaded;
  }
  const DynamicLibrary& library = *loaded.library;
  SndfileFunctions& f = loaded.functions;
  std::string& error = loaded.error;
  Find(library, "sf_open_virtual", &f.open_virtual, &error);
  Find(library, "sf_close", &f.close, &error);
  Find(library, "sf_error", &f.error, &error);
  Find(library, "sf_strerror", &f.strerror, &error);
  Find(library, "sf_error_number", &f.error_number, &error);
  Find(library, "sf_command", &f.command, &error);
  Find(library, "sf_format_check", &f.format_check, &error);
  Find(library, "sf_readf_float", &f.readf_float, &error);
  Find(library, "sf_writef_float", &f.writef_float, &error);
  Find(library, "sf_writef_int", &f.writef_int, &error);
  Find(library, "sf_writef_short", &f.writef_short, &error);
  return loaded;
}

}  // namespace

const SndfileFunctions* Sndfile(std::string* error) {
  // Loaded by the first caller, once for the process: loading it at start
  // would cost every run, however plain its samples, libsndfile's load.
  static const LoadedLibrary loaded = Load();
  if (!loaded.error.empty()) {
    *error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace tamboro
