#include "platform/environment.h"

#include <windows.h>

#include "platform/windows_support.h"

namespace tamboro {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::optional<std::wstring> wide_name = windows::WideFromUtf8(name);
  if (!wide_name) return std::nullopt;
  std::wstring value(256, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD got = GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (got == 0) {
      // 0 is also the length of a value set empty.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (got < value.size()) {
      value.resize(got);
      return windows::Utf8FromWide(value);
    }
    value.resize(got);  // the size it needs, its end included
  }
}

}  // namespace tamboro
