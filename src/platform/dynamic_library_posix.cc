/*
 * Loads a library with dlopen, closes it with dlclose and looks up its symbols with dlsym.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace tamboro {

std::optional<DynamicLibrary> DynamicLibrary::Open(const std::string& name, std::string* error) {
  // Clears any earlier message so the dlerror read after a failure is this load's.
  dlerror();
  // RTLD_NOW binds every symbol at load, so a missing one fails here and not at its first call.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* why = dlerror();
      *error = why != nullptr ? why : name + ": cannot be loaded";
    }
    return std::nullopt;
  }
  return DynamicLibrary(handle);
}

void DynamicLibrary::Close(void* handle) { dlclose(handle); }

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace tamboro
