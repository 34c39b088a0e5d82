/*
 * Decides which folder a run uses as its home and makes it ready. HomeEnvironment::Current gathers
 * the variable and the user's data folder. FindHomeFolder picks the folder and also notes shared
 * defaults beside an installed binary. PrepareHomeFolder then checks the folder, creates it when
 * missing and defaults exist, requires it to be writable, and copies in any missing default
 * configuration or template, reporting what it did in a notice.
 */
#include "app/home_folder.h"

#include "platform/environment.h"
#include "platform/folders.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/user_data_folder.h"
#include "render/working_files.h"
#include "settings/read_config_file.h"

namespace tamboro {
namespace {

// Beside an installed binary's bin/, where the defaults lie.
constexpr char kSharedDefaults[] = "../share/tamboro/";
constexpr char kDataFolderName[] = "tamboro";
// Far more than the default configuration or template holds.
constexpr size_t kMaxDefaultBytes = size_t{64} << 20;

// A relative folder is taken from the working directory now, so that every
// later path and message names the same place.
std::string Absolute(const std::string& dir) { return WithSeparator(AbsolutePath(dir).value_or(dir)); }

// Whole or not at all, so a run that starts at the same moment never reads
// half a configuration.
bool CopyDefault(const std::string& from, const std::string& to, std::string* error) {
  // Reads at most 64 MiB. Any failure leaves the reason of the failing step in error.
  const RegularFile file = ReadRegularFile(from, kMaxDefaultBytes);
  if (file.status != RegularFile::Status::kOk) {
    *error = "cannot read " + from + ": " + file.reason;
    return false;
  }
  std::optional<OutputFile> out = OutputFile::Create(to, error);
  // Only after Commit does the file appear under its name.
  return out && out->WriteAll(file.bytes.data(), file.bytes.size(), error) && out->Commit(error);
}

}  // namespace

// no_user_data receives the reason when no user data folder is found.
HomeEnvironment HomeEnvironment::Current() {
  HomeEnvironment env;
  env.tamboro_home = EnvironmentVariable(kHomeVariable);
  env.user_data = UserDataFolder(EnvironmentVariable, &env.no_user_data);
  return env;
}

// Precedence is the option, then a non-empty variable, then the user data folder, then the
// executable's folder. The user data folder is used only when shared defaults lie beside the
// binary. defaults_dir is set only when the configuration file exists there.
std::optional<HomeFolder> FindHomeFolder(const std::string& option, const HomeEnvironment& env,
                                         const std::string& executable_dir, std::string* error) {
  HomeFolder home;
  if (!executable_dir.empty() && KindOfPath(executable_dir + kSharedDefaults + kConfigFileName) == PathKind::kFile) {
    home.defaults_dir = WithSeparator(NormalPath(executable_dir + kSharedDefaults));
  }
  if (!option.empty()) {
    home.dir = Absolute(option);
    home.source = HomeSource::kOption;
  } else if (env.tamboro_home && !env.tamboro_home->empty()) {
    home.dir = Absolute(*env.tamboro_home);
    home.source = HomeSource::kEnvironment;
  } else if (!home.defaults_dir.empty()) {
    if (!env.user_data) {
      *error = "no home folder: " + env.no_user_data + "; set " + std::string(kHomeVariable) + " or use --home";
      return std::nullopt;
    }
    home.dir = WithSeparator(NormalPath(WithSeparator(*env.user_data) + kDataFolderName));
    home.source = HomeSource::kUserData;
  } else {
    // Taken as given, neither made absolute nor checked.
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
  // Reached only for a value outside the enum.
  return {};
}

bool PrepareHomeFolder(const HomeFolder& home, std::string* notice, std::string* error) {
  notice->clear();
  // The program's own folder is used unchecked and gets no defaults.
  if (home.source == HomeSource::kProgramFolder) return true;
  const std::string cannot = "the home folder " + home.dir + " cannot be used: ";
  bool made = false;
  // Without its final separator, so that a file of that name is told as one.
  std::string bare = home.dir;
  // "/home/u/tamboro/" becomes "/home/u/tamboro"; a lone "/" stays, because its size is 1.
  if (bare.size() > 1 && IsSeparator(bare.back())) bare.pop_back();
  std::string reason;
  switch (LookForFolder(bare, &reason)) {
    case FolderState::kFolder: break;
    case FolderState::kNotAFolder: *error = cannot + "it is not a folder"; return false;
    case FolderState::kBelowAFile: *error = cannot + "a part of its path is not a folder"; return false;
    case FolderState::kUnknown: *error = cannot + reason; return false;
    case FolderState::kMissing:
      // A missing folder is created only when defaults exist to fill it; otherwise it is an error.
      if (home.defaults_dir.empty()) {
        *error = cannot + "it does not exist";
        return false;
      }
      if (!MakeFolders(home.dir, &reason)) {
        *error = cannot + "making it failed: " + reason;
        return false;
      }
      made = true;
      break;
  }
  if (!CanWriteInFolder(home.dir, &reason)) {
    *error = cannot + "it cannot be written: " + reason;
    return false;
  }
  // Without defaults there is nothing to copy.
  if (home.defaults_dir.empty()) return true;

  std::string copied;
  // Handles the configuration file, then the template; each one already present is left and only
  // the missing ones are named.
  for (const std::string& name : {std::string(kConfigFileName), TemplateFile("")}) {
    const std::string to = home.dir + name;
    // Whatever lies there (even a link) is the user's; only a missing file is given.
    if (NameIsTaken(to)) continue;
    std::string problem;
    if (!CopyDefault(home.defaults_dir + name, to, &problem)) {
      *error = cannot + "giving it the default " + name + ": " + problem;
      return false;
    }
    copied += (copied.empty() ? "" : " and ") + name;
  }
  // A newly made folder gets the notice about both defaults; otherwise the notice names only what
  // was copied, and none is given if nothing was.
  if (made) {
    *notice = "made the home folder " + home.dir + " with the default configuration and template";
  } else if (!copied.empty()) {
    *notice = "put the default " + copied + " in the home folder " + home.dir;
  }
  return true;
}

}  // namespace tamboro
