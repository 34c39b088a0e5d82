/*
 * Finds the POSIX user data folder. It takes an absolute $XDG_DATA_HOME as given, else the home
 * from UserHome followed by ".local/share".
 */
#include "platform/user_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/path_text.h"

namespace tamboro {
namespace {

// The user's home: $HOME, else the password database.
std::optional<std::string> UserHome(const VariableReader& variable) {
  const std::optional<std::string> home = variable("HOME");
  if (home && !home->empty()) return *home;
  // The buffer holds the entry's strings. If it is too small, getpwuid_r returns an error and no
  // home is found.
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UserDataFolder(const VariableReader& variable, std::string* error) {
  const std::optional<std::string> data_home = variable("XDG_DATA_HOME");
  // An empty or relative value fails this test and falls through to the home.
  if (data_home && data_home->starts_with('/')) return *data_home;
  // As the test's "/home/u/" case shows, a home that already ends in '/' gets no second one.
  if (const std::optional<std::string> home = UserHome(variable)) return WithSeparator(*home) + ".local/share";
  *error = "neither HOME nor XDG_DATA_HOME is set and the user has no home";
  return std::nullopt;
}

}  // namespace tamboro
