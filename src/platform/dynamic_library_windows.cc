#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/windows_support.h"

namespace tamboro {

std::optional<DynamicLibrary> DynamicLibrary::Open(const std::string& name, std::string* error) {
  // A library that cannot be loaded (one of its own libraries missing, a
  // damaged file) is a failure to report, never a dialog box to click away.
  DWORD previous_mode = 0;
  const bool quiet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
  HMODULE module = ::LoadLibraryW(windows::Utf16(name).c_str());
  const DWORD why = ::GetLastError();
  if (quiet) ::SetThreadErrorMode(previous_mode, nullptr);
  if (module == nullptr) {
    if (error != nullptr) *error = name + ": " + windows::ErrorText(why);
    return std::nullopt;
  }
  return DynamicLibrary(reinterpret_cast<void*>(module));
}

void DynamicLibrary::Close(void* handle) { ::FreeLibrary(static_cast<HMODULE>(handle)); }

void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace tamboro
