#include "app/home_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/output_file.h"
#include "render/working_files.h"
#include "settings/read_config_file.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;

// Beside an installed binary's bin/, where the defaults lie.
constexpr char kSharedDefaults[] = "../share/tamboro/";
constexpr char kDataFolderName[] = "tamboro";

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string WithSlash(std::string dir) {
  if (!dir.ends_with('/')) dir += '/';
  return dir;
}

// A relative folder is taken from the working directory now, so that every
// later path and message names the same place.
std::string Absolute(const std::string& dir) {
  std::error_code ec;
  const fs::path path = fs::absolute(dir, ec);
  return WithSlash(ec ? dir : path.lexically_normal().string());
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The user's home: $HOME, else the password database.
std::optional<std::string> UserHome(const HomeEnvironment& env) {
  if (env.home && !env.home->empty()) return *env.home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

bool ReadWhole(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

// Whole or not at all, so a run that starts at the same moment never reads
// half a configuration.
bool CopyDefault(const std::string& from, const std::string& to, std::string* error) {
  std::string bytes;
  if (!ReadWhole(from, &bytes, error)) return false;
  std::optional<OutputFile> out = OutputFile::Create(to, error);
  return out && out->WriteAll(bytes.data(), bytes.size(), error) && out->Commit(error);
}

}  // namespace

HomeEnvironment HomeEnvironment::Current() {
  return {Variable(kHomeVariable), Variable("XDG_DATA_HOME"), Variable("HOME")};
}

std::optional<HomeFolder> FindHomeFolder(const std::string& option, const HomeEnvironment& env,
                                         const std::string& executable_dir, std::string* error) {
  HomeFolder home;
  if (!executable_dir.empty() && IsRegularFile(executable_dir + kSharedDefaults + kConfigFileName)) {
    home.defaults_dir = WithSlash(fs::path(executable_dir + kSharedDefaults).lexically_normal().string());
  }
  if (!option.empty()) {
    home.dir = Absolute(option);
    home.source = HomeSource::kOption;
  } else if (env.tamboro_home && !env.tamboro_home->empty()) {
    home.dir = Absolute(*env.tamboro_home);
    home.source = HomeSource::kEnvironment;
  } else if (!home.defaults_dir.empty()) {
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    std::string data;
    if (env.xdg_data_home && env.xdg_data_home->starts_with('/')) {
      data = *env.xdg_data_home;
    } else if (std::optional<std::string> user = UserHome(env)) {
      data = WithSlash(*user) + ".local/share";
    } else {
      *error = "no home folder: neither HOME nor XDG_DATA_HOME is set and the user has no home; set " +
               std::string(kHomeVariable) + " or use --home";
      return std::nullopt;
    }
    home.dir = WithSlash(fs::path(WithSlash(data) + kDataFolderName).lexically_normal().string());
    home.source = HomeSource::kUserData;
  } else {
    home.dir = executable_dir;
    home.source = HomeSource::kProgramFolder;
  }
  return home;
}

std::string HomeSourceText(HomeSource source) {
  switch (source) {
    case HomeSource::kOption: return "--home";
    case HomeSource::kEnvironment: return kHomeVariable;
    case HomeSource::kUserData: return "the user's data folder";
    case HomeSource::kProgramFolder: return "the program's own folder";
  }
  return {};
}

bool PrepareHomeFolder(const HomeFolder& home, std::string* notice, std::string* error) {
  notice->clear();
  if (home.source == HomeSource::kProgramFolder) return true;
  const std::string cannot = "the home folder " + home.dir + " cannot be used: ";
  struct stat st;
  bool made = false;
  // Without its final '/', so that a file of that name is told as one.
  const std::string bare = home.dir.size() > 1 ? home.dir.substr(0, home.dir.size() - 1) : home.dir;
  if (::stat(bare.c_str(), &st) != 0) {
    if (errno == ENOTDIR) {
      *error = cannot + "a part of its path is not a folder";
      return false;
    }
    if (errno != ENOENT) {
      *error = cannot + std::strerror(errno);
      return false;
    }
    if (home.defaults_dir.empty()) {
      *error = cannot + "it does not exist";
      return false;
    }
    std::error_code ec;
    fs::create_directories(home.dir, ec);
    if (ec) {
      *error = cannot + "making it failed: " + ec.message();
      return false;
    }
    made = true;
  } else if (!S_ISDIR(st.st_mode)) {
    *error = cannot + "it is not a folder";
    return false;
  }
  if (::access(home.dir.c_str(), W_OK | X_OK) != 0) {
    *error = cannot + "it cannot be written: " + std::strerror(errno);
    return false;
  }
  if (home.defaults_dir.empty()) return true;

  std::string copied;
  for (const std::string& name : {std::string(kConfigFileName), TemplateFile("")}) {
    const std::string to = home.dir + name;
    // Whatever lies there (even a link) is the user's; only a missing file is given.
    if (::lstat(to.c_str(), &st) == 0) continue;
    std::string problem;
    if (!CopyDefault(home.defaults_dir + name, to, &problem)) {
      *error = cannot + "giving it the default " + name + ": " + problem;
      return false;
    }
    copied += (copied.empty() ? "" : " and ") + name;
  }
  if (made) {
    *notice = "made the home folder " + home.dir + " with the default configuration and template";
  } else if (!copied.empty()) {
    *notice = "put the default " + copied + " in the home folder " + home.dir;
  }
  return true;
}

}  // namespace tamboro
