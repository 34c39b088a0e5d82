#pragma once
// The process's environment variables, as UTF-8 (Windows keeps them in
// UTF-16; a narrow getenv there would lose the letters its code page lacks).

#include <optional>
#include <string>

namespace tamboro {

// The variable's value; none when it is not set (set but empty is "").
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace tamboro
