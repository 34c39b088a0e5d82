#include "platform/user_data_folder.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// FOLDERID_LocalAppData, {F1B32785-6FBA-4FCF-9D55-7B8E7F157091}: written
// out, as the toolchain otherwise takes it from a library of every GUID.
constexpr GUID kLocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

}  // namespace

std::optional<std::string> UserDataFolder(const VariableReader& variable, std::string* error) {
  wchar_t* wide = nullptr;
  if (SHGetKnownFolderPath(kLocalAppData, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK && wide != nullptr) {
    std::string folder = windows::Utf8FromWide(wide);
    CoTaskMemFree(wide);
    if (!folder.empty()) return folder;
  } else if (wide != nullptr) {
    CoTaskMemFree(wide);
  }
  const std::optional<std::string> local = variable("LOCALAPPDATA");
  if (local && !local->empty()) return *local;
  *error = "the system names no local application data folder and LOCALAPPDATA is not set";
  return std::nullopt;
}

}  // namespace tamboro
