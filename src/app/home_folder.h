#pragma once
// The home folder: where the configuration, the template, the samples, the
// log and the kept mix live. An unpacked folder is its own home, as it has
// always been; an installed binary keeps them under the user's data folder,
// made on first use from the defaults installed beside it.
//
//   std::string error;
//   std::optional<HomeFolder> home = FindHomeFolder(option, HomeEnvironment::Current(),
//                                                   ExecutableDir(), &error);
//   std::string notice;
//   if (!home || !PrepareHomeFolder(*home, &notice, &error)) ...;

#include <optional>
#include <string>

namespace tamboro {

inline constexpr char kHomeVariable[] = "TAMBORO_HOME";

// Where the choice came from, in the order it is made.
enum class HomeSource { kOption, kEnvironment, kUserData, kProgramFolder };

// What the choice reads from the system; a test sets it by hand.
struct HomeEnvironment {
  std::optional<std::string> tamboro_home;
  std::optional<std::string> user_data;  // the user's data folder, as the system names it
  std::string no_user_data;              // without one: why the system names none
  static HomeEnvironment Current();
};

struct HomeFolder {
  std::string dir;           // ends in a separator; empty when the system cannot tell the binary's folder
  HomeSource source = HomeSource::kProgramFolder;
  std::string defaults_dir;  // an installed binary's share/tamboro/; empty for an unpacked one
};

// --home, else TAMBORO_HOME, else (installed) the user's data folder, else
// the binary's folder. executable_dir ends in a separator. None, with the reason,
// when the user's data folder is wanted and no home is known.
std::optional<HomeFolder> FindHomeFolder(const std::string& option, const HomeEnvironment& env,
                                         const std::string& executable_dir, std::string* error);

// "--home", "TAMBORO_HOME", ... : what the help and --info name as the choice.
std::string HomeSourceText(HomeSource source);

// The binary's own folder is used as it is. Any other home is made when
// missing (only where there are defaults to fill it with), given the
// default tamboro.cfg and 5.dat it lacks, and must be a folder that can be
// written. notice: what was made, to be said once; empty when nothing was.
bool PrepareHomeFolder(const HomeFolder& home, std::string* notice, std::string* error);

}  // namespace tamboro
