/*
 * Sets and removes this process's environment variables with the POSIX calls, turning a refusal
 * into std::runtime_error with errno's text, and changes the time zone by setting TZ and then
 * calling tzset.
 */
#include "support/environment_setting.h"

#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tamboro::testing {

void SetEnvironment(const std::string& name, const std::string& value) {
  // The third argument, 1, replaces a value already set.
  if (::setenv(name.c_str(), value.c_str(), 1) != 0) {
    throw std::runtime_error("setenv " + name + ": " + std::strerror(errno));
  }
}

void UnsetEnvironment(const std::string& name) {
  if (::unsetenv(name.c_str()) != 0) throw std::runtime_error("unsetenv " + name + ": " + std::strerror(errno));
}

void UseTimeZone(const std::string& zone) {
  SetEnvironment("TZ", zone);
  ::tzset();
}

}  // namespace tamboro::testing
