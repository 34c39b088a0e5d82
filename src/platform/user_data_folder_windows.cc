#include "platform/user_data_folder.h"

#include <windows.h>

#include "platform/dynamic_library.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

// FOLDERID_LocalAppData, {F1B32785-6FBA-4FCF-9D55-7B8E7F157091}: written
// out, as the toolchain otherwise takes it from a library of every GUID.
constexpr GUID kLocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

using KnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);
using TaskMemFree = void(WINAPI*)(void*);

// The folder as the shell names it. Shell32 and ole32 are loaded only here:
// most runs never ask (the zip's program folder is the home), and loading
// them costs every run's start tens of milliseconds.
std::optional<std::string> ShellLocalAppData() {
  std::string ignored;
  std::optional<DynamicLibrary> shell = DynamicLibrary::Open("shell32.dll", &ignored);
  std::optional<DynamicLibrary> ole = DynamicLibrary::Open("ole32.dll", &ignored);
  if (!shell || !ole) return std::nullopt;
  const auto known_folder_path = reinterpret_cast<KnownFolderPath>(shell->Symbol("SHGetKnownFolderPath"));
  const auto task_mem_free = reinterpret_cast<TaskMemFree>(ole->Symbol("CoTaskMemFree"));
  if (known_folder_path == nullptr || task_mem_free == nullptr) return std::nullopt;
  wchar_t* wide = nullptr;
  const bool found = known_folder_path(kLocalAppData, 0, nullptr, &wide) == S_OK && wide != nullptr;
  std::string folder = found ? windows::Utf8FromWide(wide) : std::string();
  if (wide != nullptr) task_mem_free(wide);
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::string> UserDataFolder(const VariableReader& variable, std::string* error) {
  if (std::optional<std::string> folder = ShellLocalAppData()) return folder;
  const std::optional<std::string> local = variable("LOCALAPPDATA");
  if (local && !local->empty()) return *local;
  *error = "the system names no local application data folder and LOCALAPPDATA is not set";
  return std::nullopt;
}

}  // namespace tamboro
