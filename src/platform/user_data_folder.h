#pragma once
// The folder where this system keeps users' application data, as its own
// rules find it. POSIX: $XDG_DATA_HOME when it is an absolute path (a
// relative one is ignored, as the base directory rules say), else
// ~/.local/share, ~ being $HOME or, unset, the password database's home.
// Windows: the local application data folder (FOLDERID_LocalAppData), else
// %LOCALAPPDATA%.

#include <functional>
#include <optional>
#include <string>

namespace tamboro {

// Reads an environment variable (EnvironmentVariable; a test gives its own).
using VariableReader = std::function<std::optional<std::string>(const std::string& name)>;

// The folder, as the system names it (it need not exist yet). None, with
// the reason, when the system names none.
std::optional<std::string> UserDataFolder(const VariableReader& variable, std::string* error);

}  // namespace tamboro
