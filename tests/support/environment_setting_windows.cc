#include "support/environment_setting.h"

#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include <stdexcept>

#include "support/wide_text.h"

namespace tamboro::testing {

void SetEnvironment(const std::string& name, const std::string& value) {
  const std::wstring wide_name = WideText(name);
  const std::wstring wide_value = WideText(value);
  // The C library keeps its own copy, which its time zone is read from;
  // it takes "" as removal, so the system's copy is set after it.
  if (::_wputenv_s(wide_name.c_str(), wide_value.c_str()) != 0 ||
      !::SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str())) {
    throw std::runtime_error("cannot set the environment variable " + name);
  }
}

void UnsetEnvironment(const std::string& name) {
  const std::wstring wide_name = WideText(name);
  // "" removes it from the C library's copy; a null value from the system's.
  if (::_wputenv_s(wide_name.c_str(), L"") != 0 ||
      (!::SetEnvironmentVariableW(wide_name.c_str(), nullptr) && ::GetLastError() != ERROR_ENVVAR_NOT_FOUND)) {
    throw std::runtime_error("cannot remove the environment variable " + name);
  }
}

void UseTimeZone(const std::string& zone) {
  SetEnvironment("TZ", zone);
  ::_tzset();
}

}  // namespace tamboro::testing
