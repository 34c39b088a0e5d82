/*
 * Tests how the home folder is chosen and prepared, using two layouts built in a temporary folder:
 * an installed one, with the binary in usr/bin/ and defaults in usr/share/tamboro/, and an
 * unpacked one. Each test sets a HomeEnvironment by hand instead of reading the system. It calls
 * FindHomeFolder, mostly through the fixture's Find, and where preparation matters it calls
 * PrepareHomeFolder. It then checks the chosen folder, its source, the defaults folder, the notice
 * and the files on disk. Expected paths pass through Written, so the same cases hold on Windows.
 */
#include "app/home_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

// Reads in binary, so the 64 zero bytes of 5.dat compare exactly. A file that cannot be opened
// reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder as the home's rules write it: Windows puts its own separator
// throughout.
std::string Written(std::string path) {
  // Only '/' is swapped. A case written with forward separators, such as Path("a/"), then matches
  // the backslashed form the rules return.
  if (ThisSystem() == System::kWindows) std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void Write(const std::string& path, const std::string& bytes) {
  // The parent folders are made first, so a nested path such as "usr/share/tamboro/5.dat" or
  // "mine/tamboro.cfg" is written in one call.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An installed layout (prefix/bin/, prefix/share/tamboro/) and an unpacked one.
class HomeFolderTest : public ::testing::Test {
 protected:
  // The two defaults have distinct contents, a line of text and 64 zero bytes, so a copy can be
  // told apart from a user's own file. Both binary folders start empty.
  HomeFolderTest() {
    Write(root_.path() + "usr/share/tamboro/tamboro.cfg", "default settings\n");
    Write(root_.path() + "usr/share/tamboro/5.dat", std::string(64, '\0'));
    fs::create_directories(installed_bin());
    fs::create_directories(unpacked());
  }
  std::string installed_bin() const { return root_.path() + "usr/bin/"; }
  std::string unpacked() const { return root_.path() + "unpacked/"; }
  std::string defaults() const { return root_.path() + "usr/share/tamboro/"; }
  std::string Path(const std::string& name) const { return root_.path() + name; }

  // A failed find is recorded as a test failure carrying its error. A default HomeFolder is then
  // returned, so the test goes on instead of reading an empty optional.
  HomeFolder Find(const std::string& option, const HomeEnvironment& env, const std::string& exe_dir) {
    std::string error;
    std::optional<HomeFolder> home = FindHomeFolder(option, env, exe_dir, &error);
    EXPECT_TRUE(home) << error;
    return home.value_or(HomeFolder{});
  }

  TestFolder root_;
};

TEST_F(HomeFolderTest, TheChoiceGoesOptionThenVariableThenDataFolderThenTheBinarysOwn) {
  const std::string data = Path("data");
  struct Case {
    const char* what;
    std::string option;
    HomeEnvironment env;
    bool installed;
    std::string dir;
    HomeSource source;
  } cases[] = {
      {"option over all", Path("a"), {Path("b"), data, ""}, true, Path("a/"), HomeSource::kOption},
      {"option, unpacked", Path("a/"), {Path("b"), data, ""}, false, Path("a/"), HomeSource::kOption},
      {"variable", "", {Path("b"), data, ""}, true, Path("b/"), HomeSource::kEnvironment},
      {"variable, unpacked", "", {Path("b"), data, ""}, false, Path("b/"), HomeSource::kEnvironment},
      {"empty variable is unset", "", {"", data, ""}, false, "", HomeSource::kProgramFolder},
      {"user's data folder", "", {{}, data, ""}, true, data + "/tamboro/", HomeSource::kUserData},
      {"user's data folder with its separator", "", {{}, data + "/", ""}, true, data + "/tamboro/",
       HomeSource::kUserData},
      {"unpacked keeps its own folder", "", {{}, data, ""}, false, "", HomeSource::kProgramFolder},
  };
  // For example, "user's data folder": user_data is root/data and the binary is installed, so dir
  // is root/data/tamboro/, the source is kUserData and defaults_dir is root/usr/share/tamboro/.
  for (const Case& c : cases) {
    const std::string exe = c.installed ? installed_bin() : unpacked();
    const HomeFolder home = Find(c.option, c.env, exe);
    EXPECT_EQ(home.dir, c.dir.empty() ? exe : Written(c.dir)) << c.what;
    EXPECT_EQ(home.source, c.source) << c.what;
    EXPECT_EQ(home.defaults_dir, c.installed ? Written(defaults()) : "") << c.what;
  }
}

// With no user data folder, the installed binary fails and repeats the system's reason. The same
// environment succeeds for the unpacked binary, which falls back to its own folder.
TEST_F(HomeFolderTest, WithoutAUserDataFolderAnInstalledBinaryAsksForAHome) {
  std::string error;
  EXPECT_FALSE(FindHomeFolder("", {{}, {}, "the system has none"}, installed_bin(), &error));
  EXPECT_EQ(error, "no home folder: the system has none; set TAMBORO_HOME or use --home");
  EXPECT_TRUE(FindHomeFolder("", {{}, {}, "the system has none"}, unpacked(), &error));
}

// A relative --home is resolved against the current directory, and a separator is appended.
TEST_F(HomeFolderTest, ARelativeHomeIsTakenFromTheWorkingDirectory) {
  const HomeFolder home = Find("kits/live", {}, unpacked());
  EXPECT_EQ(home.dir, Written((fs::current_path() / "kits/live").string() + "/"));
}

// The first preparation makes data/tamboro/, copies both defaults and reports it. The second sees
// both files present and reports nothing.
TEST_F(HomeFolderTest, AFreshHomeIsMadeWithTheDefaultsAndSaidOnce) {
  const HomeFolder home = Find("", {{}, Path("data"), ""}, installed_bin());
  std::string notice, error;
  ASSERT_TRUE(PrepareHomeFolder(home, &notice, &error)) << error;
  EXPECT_EQ(notice, "made the home folder " + Written(Path("data/tamboro/")) +
                        " with the default configuration and template");
  EXPECT_EQ(Read(home.dir + "tamboro.cfg"), "default settings\n");
  EXPECT_EQ(Read(home.dir + "5.dat"), std::string(64, '\0'));

  ASSERT_TRUE(PrepareHomeFolder(home, &notice, &error)) << error;
  EXPECT_EQ(notice, "");
}

// Only 5.dat is missing, so the notice names only 5.dat, and the user's tamboro.cfg keeps its
// text.
TEST_F(HomeFolderTest, OnlyMissingDefaultsAreGivenNeverOverwritten) {
  Write(Path("mine/tamboro.cfg"), "my settings\n");
  const HomeFolder home = Find(Path("mine"), {}, installed_bin());
  std::string notice, error;
  ASSERT_TRUE(PrepareHomeFolder(home, &notice, &error)) << error;
  EXPECT_EQ(notice, "put the default 5.dat in the home folder " + Written(Path("mine/")));
  EXPECT_EQ(Read(Path("mine/tamboro.cfg")), "my settings\n");
  EXPECT_EQ(Read(Path("mine/5.dat")), std::string(64, '\0'));
}

TEST_F(HomeFolderTest, TheBinarysOwnFolderIsUsedAsItIs) {
  const HomeFolder home = Find("", {}, unpacked());
  std::string notice, error;
  ASSERT_TRUE(PrepareHomeFolder(home, &notice, &error)) << error;
  EXPECT_EQ(notice, "");
  EXPECT_FALSE(fs::exists(unpacked() + "tamboro.cfg"));  // its missing file is the run's to report
}

// The three cases are a missing folder beside an unpacked binary (it has no defaults, so the
// folder is not made), a plain file, and a path running through a file. Each error starts with the
// home, named with its separator, and then gives a reason.
TEST_F(HomeFolderTest, AHomeThatCannotBeUsedIsRefusedNamingIt) {
  Write(Path("file"), "x");
  struct Case {
    std::string option;
    std::string exe_dir;
    std::string reason;
  } cases[] = {
      {Path("missing"), unpacked(), "it does not exist"},  // nothing to fill it with
      {Path("file"), installed_bin(), "it is not a folder"},
      {Path("file/sub"), installed_bin(), "a part of its path is not a folder"},
  };
  for (const Case& c : cases) {
    const HomeFolder home = Find(c.option, {}, c.exe_dir);
    std::string notice, error;
    EXPECT_FALSE(PrepareHomeFolder(home, &notice, &error)) << c.option;
    EXPECT_EQ(error.rfind("the home folder " + Written(c.option + "/") + " cannot be used: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Refusing the missing home must not have created it.
  EXPECT_FALSE(fs::exists(Path("missing")));
}

}  // namespace
}  // namespace tamboro
