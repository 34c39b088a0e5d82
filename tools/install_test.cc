// The installed tool: `cmake --install` into a staging folder, the staged
// binary run with a fresh home, the Debian package and the manual page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_kit.h"
#include "demo_pattern.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;

// The build defines TAMBORO_BUILD_DIR; the tests read 5.dat, tamboro.1 and CPackConfig.cmake from
// it and install from it.
const std::string kBuild = TAMBORO_BUILD_DIR;

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file below a folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> files;
  // Anything that is not a folder counts, named relative to dir, for example usr/bin/tamboro.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), dir).string());
  }
  // Sorted, so the result can be compared with a fixed vector whatever order the listing gives.
  std::sort(files.begin(), files.end());
  return files;
}

// What a command prints on standard output (and error, with `both`), run
// by the shell; the status through `status`.
std::string Capture(const std::string& command, int* status = nullptr) {
  // popen runs the command through /bin/sh; standard error reaches the output only when the
  // command redirects it, as with 2>&1.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  // pclose gives a wait status, not an exit code: on Linux a command that exits with 1 gives 256,
  // so callers compare it only with 0.
  const int rc = pclose(pipe);
  if (status != nullptr) *status = rc;
  return out;
}

// The build installed under /usr in a staging folder, once for the suite.
class InstallTest : public ::testing::Test {
 protected:
  // Installs once for the whole suite: the TestFolder is made on the heap so it outlives each
  // test, and TearDownTestSuite removes it. DESTDIR, passed through env, puts the files under the
  // stage while the prefix stays /usr, so the layout is the one a real system gets.
  static void SetUpTestSuite() {
    stage_ = new testing::TestFolder();
    std::string error;
    install_ok_ = testing::RunProgram({"/usr/bin/env", "DESTDIR=" + stage_->path(), TAMBORO_CMAKE,
                                       "--install", kBuild, "--prefix", "/usr"},
                                      &error);
    install_error_ = error;
  }
  static void TearDownTestSuite() {
    delete stage_;
    stage_ = nullptr;
  }
  // When the suite's install failed, every test stops here with cmake's error text.
  void SetUp() override { ASSERT_TRUE(install_ok_) << "cmake --install failed: " << install_error_; }

  // A staged name such as bin/tamboro becomes <stage>/usr/bin/tamboro.
  static std::string Staged(const std::string& name) { return stage_->path() + "usr/" + name; }

  // A work folder holding the demo pattern, with nothing of the program in it.
  ProgramFolder work_{ProgramFolder::Contents{.template_file = false, .config_file = false}};
  // Writes the demo pattern again on each call and returns its path in the work folder.
  std::string Pattern() {
    const std::string path = work_.dir() + "demo.ktb";
    tools::DemoPattern().WriteTo(path);
    return path;
  }
  ProgramRun RunStaged(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // The run's environment starts from PATH=/usr/bin:/bin, with the test's own variables after
    // it.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), env.begin(), env.end());
    return work_.RunBinary(Staged("bin/tamboro"), args, environment);
  }

  static testing::TestFolder* stage_;
  static bool install_ok_;
  static std::string install_error_;
};

// Set by SetUpTestSuite before any test of the suite runs.
testing::TestFolder* InstallTest::stage_ = nullptr;
bool InstallTest::install_ok_ = false;
std::string InstallTest::install_error_;

TEST_F(InstallTest, StagedFilesAreWhereALinuxToolKeepsThem) {
  // Exactly these six files: an extra or missing installed file fails the comparison.
  EXPECT_EQ(FilesBelow(stage_->path()),
            (std::vector<std::string>{"usr/bin/tamboro", "usr/lib/tamboro/tamboro-tags.so", "usr/share/doc/tamboro/README.md",
                                      "usr/share/man/man1/tamboro.1.gz", "usr/share/tamboro/5.dat",
                                      "usr/share/tamboro/tamboro.cfg"}));
  // The installed configuration is byte for byte the example in the source tree, and the template
  // is the one the build made.
  EXPECT_EQ(Slurp(Staged("share/tamboro/tamboro.cfg")), Slurp(std::string(TAMBORO_SOURCE_DIR) + "/examples/tamboro.cfg"));
  EXPECT_EQ(Slurp(Staged("share/tamboro/5.dat")), Slurp(kBuild + "/5.dat"));
}

TEST_F(InstallTest, AFreshHomeIsMadeAndTheDemoConvertsThere) {
  // With only HOME set, the expected home is <home>/.local/share/tamboro/.
  const std::string home = work_.dir() + "user";
  fs::create_directories(home);
  const std::string data = home + "/.local/share/tamboro/";
  const std::string pattern = Pattern();

  // The first use makes the home folder and says so once.
  const ProgramRun look = RunStaged({"--info", pattern}, {"HOME=" + home});
  // The first use prints exactly this one line, which is why the second run's error output must be
  // empty.
  EXPECT_EQ(look.err, "tamboro: made the home folder " + data + " with the default configuration and template\n");
  EXPECT_NE(look.out.find("Home folder: " + data + " (from the user's data folder)\n"), std::string::npos)
      << look.out;
  EXPECT_EQ(Slurp(data + "tamboro.cfg"), Slurp(Staged("share/tamboro/tamboro.cfg")));
  EXPECT_EQ(Slurp(data + "5.dat"), Slurp(Staged("share/tamboro/5.dat")));

  // The kit goes where the pattern's sample names point: the home folder.
  std::string error;
  // The samples go into the home folder, because the demo pattern's sample names are resolved
  // there.
  ASSERT_TRUE(tools::WriteKitSamples(data, &error)) << error;
  // Tagged: the installed program finds its tag writer's module.
  const ProgramRun run = RunStaged({"-q", "--tags", pattern, "2"}, {"HOME=" + home});
  EXPECT_EQ(run.err, "");  // made already: not said again
  // Matches output names made of demo_, digits and dashes, an underscore, digits and dots, then AM
  // or PM and .wav; the loop keeps the last match in sorted order.
  const std::regex made("demo_[0-9-]+_[0-9.]+[AP]M\\.wav");
  std::string output;
  for (const std::string& name : FilesBelow(work_.dir())) {
    if (std::regex_match(name, made)) output = work_.dir() + name;
  }
  ASSERT_FALSE(output.empty()) << run.out;
  EXPECT_NE(run.out.find(output), std::string::npos) << run.out;
  // The run logs to ktblog.txt in the home folder, and the log names the pattern it converted.
  EXPECT_NE(Slurp(data + "ktblog.txt").find("demo.ktb"), std::string::npos);

  // The same song the unpacked program makes from the same kit, read by sox.
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  // A program folder with no installation, which converts the same pattern from the same kit to
  // give the reference.
  ProgramFolder unpacked;
  ASSERT_TRUE(tools::WriteKitSamples(unpacked.dir(), &error)) << error;
  tools::DemoPattern().WriteTo(unpacked.Path("demo.ktb"));
  (void)unpacked.Run({"-q", unpacked.Path("demo.ktb"), "2"});
  // The reference run's result is not checked; the file it made is, through the empty check below.
  std::string reference;
  for (const std::string& name : unpacked.Files()) {
    if (std::regex_match(name, made)) reference = unpacked.Path(name);
  }
  ASSERT_FALSE(reference.empty());
  // Both files are decoded to raw signed 16-bit samples and hashed, so only the sound is compared,
  // not the WAV headers.
  const std::string decode = "sox '%s' -t raw -e signed -b 16 - | md5sum";
  // %s becomes a path inside single quotes, and snprintf cuts any command longer than 1024 bytes.
  char staged_cmd[1024], reference_cmd[1024];
  std::snprintf(staged_cmd, sizeof staged_cmd, decode.c_str(), output.c_str());
  std::snprintf(reference_cmd, sizeof reference_cmd, decode.c_str(), reference.c_str());
  EXPECT_EQ(Capture(staged_cmd), Capture(reference_cmd));
  const std::string stat = Capture("sox '" + output + "' -n stat 2>&1");
  // sox stat prints this exact line for an all-zero file, so its absence shows there is sound; the
  // next check shows that stat ran at all.
  EXPECT_EQ(stat.find("Maximum amplitude:     0.000000"), std::string::npos) << stat;  // not silent
  EXPECT_NE(stat.find("Maximum amplitude"), std::string::npos) << stat;

  // Nothing was written beside the installed program.
  EXPECT_EQ(FilesBelow(Staged("bin")), std::vector<std::string>{"tamboro"});
  // The shared data folder still holds only what was installed; the home got the copies.
  EXPECT_EQ(FilesBelow(Staged("share/tamboro")), (std::vector<std::string>{"5.dat", "tamboro.cfg"}));
}

TEST_F(InstallTest, HomeOptionThenVariableThenDataFolder) {
  const std::string pattern = Pattern();
  // Each home ends in '/' so that it matches the paths the program prints.
  const std::string a = work_.dir() + "a/", b = work_.dir() + "b/", x = work_.dir() + "x/";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> env;
    std::string chosen;
    std::string from;
  } cases[] = {
      {{"--home", b}, {"TAMBORO_HOME=" + a, "XDG_DATA_HOME=" + x}, b, "--home"},
      {{}, {"TAMBORO_HOME=" + a, "XDG_DATA_HOME=" + x}, a, "TAMBORO_HOME"},
      {{}, {"XDG_DATA_HOME=" + x}, x + "tamboro/", "the user's data folder"},
  };
  // Each case drops one source: --home beats TAMBORO_HOME, which beats XDG_DATA_HOME, whose home
  // is the tamboro folder below it.
  for (const Case& c : cases) {
    // Cleared on each pass so the home is made again and says so, and the existence checks see
    // only this case.
    fs::remove_all(a), fs::remove_all(b), fs::remove_all(x);
    std::vector<std::string> help = c.options;
    help.push_back("--help");
    // --help names the home in use and where it came from without making it, since the conversion
    // that follows must report making it.
    EXPECT_NE(RunStaged(help, c.env).out.find("Home folder in use: " + c.chosen + " (from " + c.from + ")\n"),
              std::string::npos)
        << c.from;
    std::vector<std::string> convert = c.options;
    convert.insert(convert.end(), {"-q", pattern, "2"});
    const ProgramRun run = RunStaged(convert, c.env);
    EXPECT_NE(run.err.find("made the home folder " + c.chosen), std::string::npos) << c.from << ": " << run.err;
    EXPECT_TRUE(fs::exists(c.chosen + "ktblog.txt")) << c.from;
    for (const std::string& other : {a, b, x}) {
      // starts_with skips x in the XDG case, because x holds the chosen x/tamboro/ and so must
      // exist.
      if (other != c.chosen && !c.chosen.starts_with(other)) EXPECT_FALSE(fs::exists(other)) << c.from << " " << other;
    }
  }
}

TEST_F(InstallTest, AHomeThatCannotBeUsedStopsTheRunNamingIt) {
  const std::string pattern = Pattern();
  // A regular file given as --home; the program's message shows it with '/' added.
  const std::string file = work_.WriteFile("not-a-folder", "x");
  // HOME is set so that the only way the home could be chosen is through the failing --home.
  const ProgramRun run = RunStaged({"--home", file, pattern, "2"}, {"HOME=" + work_.dir()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "tamboro: the home folder " + file + "/ cannot be used: it is not a folder\n");
  EXPECT_EQ(run.out, "");
}

TEST(PackageTest, TheDebianPackageHoldsTheToolAndDeclaresWhatItNeeds) {
  // cpack lists the binary's libraries with these.
  ASSERT_TRUE(testing::RequireTool("dpkg-shlibdeps", "dpkg-dev"));
  ASSERT_TRUE(testing::RequireTool("file", "file"));
  testing::TestFolder out;
  std::string error;
  // cpack builds the package from the build's configuration into the test folder; if there were
  // several .deb files, the last one listed would be kept.
  ASSERT_TRUE(testing::RunProgram({TAMBORO_CPACK, "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B",
                                   out.path()},
                                  &error))
      << error;
  std::string deb;
  for (const auto& entry : fs::directory_iterator(out.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty());
  // The name is the package, a version starting with a digit, and the amd64 architecture, as in
  // tamboro_<version>_amd64.deb.
  EXPECT_TRUE(std::regex_match(fs::path(deb).filename().string(), std::regex("tamboro_[0-9][0-9a-z.]*_amd64\\.deb")))
      << deb;
  const std::string contents = Capture("dpkg-deb -c '" + deb + "'");
  std::set<std::string> files;
  std::istringstream lines(contents);
  for (std::string line; std::getline(lines, line);) {
    // dpkg-deb -c lists entries the way tar -tv does: regular files start with '-', and the path
    // is the last word, such as ./usr/bin/tamboro.
    if (line.starts_with("-")) files.insert(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(files, (std::set<std::string>{"./usr/bin/tamboro", "./usr/lib/tamboro/tamboro-tags.so",
                                          "./usr/share/doc/tamboro/README.md",
                                          "./usr/share/man/man1/tamboro.1.gz", "./usr/share/tamboro/5.dat",
                                          "./usr/share/tamboro/tamboro.cfg"}))
      << contents;
  // dpkg-deb -f prints the value of the named control field; the libraries are looked for as
  // substrings, since version constraints can follow them.
  const std::string depends = Capture("dpkg-deb -f '" + deb + "' Depends");
  // TagLib's too, which only the tag writer's module links.
  for (const char* library : {"libsndfile1", "libsoxr0", "libtag1v5", "libstdc++6", "libc6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  // The MP3 encoder is recommended, not required, and it is the field's only entry.
  EXPECT_EQ(Capture("dpkg-deb -f '" + deb + "' Recommends"), "libmp3lame0\n");
}

TEST(ManualPageTest, RendersWithoutWarningsAndNamesEveryOption) {
  ASSERT_TRUE(testing::RequireTool("man", "man-db"));
  const std::string page = kBuild + "/tamboro.1";
  int status = 0;
  // The redirections apply in order: 2>&1 points man's warnings at the pipe, then >/dev/null drops
  // the rendered page, so only warnings are captured.
  const std::string warnings = Capture("LC_ALL=C MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(warnings, "");
  // LC_ALL=C and MANWIDTH=80 fix the language and layout of the text that is searched below.
  const std::string text = Capture("LC_ALL=C MANWIDTH=80 man -l '" + page + "' 2>/dev/null");
  ASSERT_NE(text.find("SYNOPSIS"), std::string::npos) << text;

  // Every long option --help lists, and every setting of the configuration.
  const std::string help = Capture(std::string("'") + TAMBORO_BINARY + "' --help");
  // Matches a help line indented by spaces, with an optional short option such as "-q, ", and
  // captures the long option, such as --tags.
  const std::regex option("^ +(?:-[a-z], )?(--[a-z0-9-]+)");
  std::istringstream lines(help);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, option)) {
      ++options;
      EXPECT_NE(text.find(m[1].str()), std::string::npos) << m[1] << " is not in the manual page";
    }
  }
  // More than ten matches, so a --help layout that the pattern no longer fits cannot pass with
  // nothing checked.
  EXPECT_GT(options, 10) << help;
  // Words the page must contain for the configuration's settings, the home variables and the exit
  // statuses.
  for (const char* setting : {"Kit map", "Output format", "Stereo", "balance", "Reverse", "Reverb", "TAMBORO_HOME",
                              "XDG_DATA_HOME", "EXIT STATUS"}) {
    EXPECT_NE(text.find(setting), std::string::npos) << setting;
  }
}

}  // namespace
}  // namespace tamboro
