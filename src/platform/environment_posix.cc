/*
 * Reads a variable through getenv: null means unset, while an empty value stays "".
 */
#include "platform/environment.h"

#include <cstdlib>

namespace tamboro {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace tamboro
