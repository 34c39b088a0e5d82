// End-to-end runs of the program in temporary program folders: each
// argument mode, each way a run stops early, and full conversions. Standard
// output is a pipe here, so the console is plain lines.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// Opens the console of every run given a pattern; a run with no arguments shows only kUsage.
const std::string kBanner = " TAMBORO v.97a  Conversion Tool for Orvaldis Thumpbox\n";
// Ends in "<Press Enter to exit>" with no newline; each case adds "\n" and, where there is one,
// the reason line after it.
const std::string kUsage =
    "TAMBORO v.97a\n"
    "Please drop KTB file on TAMBORO or use commandline:\n"
    "  USAGE:  tamboro <KTB File> <format> <drumtype>\n"
    "    options:\n"
    "    Format\n"
    "     1=create mp3\n"
    "     2=create wav\n"
    "     3=create aiff\n"
    "     4=create flac\n"
    "     5=create ogg\n"
    "     (or the words mp3, wav, aiff, flac, ogg)\n"
    "    Drumtype: 0(360)  1(PS2/PS3)\n"
    "  *You may also set these in the config file\n"
    "    tamboro.cfg and the settings will be loaded\n"
    "Example:  tamboro myktb.ktb 2 1\n"
    "   Will output a wav file for the PS3.  Setting Drumtype is only necessary for\n"
    " KTBs created with Thumpbox 1.19 and below\n"
    "More options and settings: tamboro --help\n"
    "<Press Enter to exit>";
// The reasons shown under the usage (and logged) where the arguments stop a run.
const std::string kBadDrumType = "Drumtype \"5\" is neither 0 (360) nor 1 (PS2/PS3)\n";
// The count 4 matches FourArguments, which passes the pattern plus "1", "0" and "x".
const std::string kTooMany = "Too many arguments: 4 given, at most 3 (<KTB File> <format> <drumtype>)\n";
const std::string kChecking = "\nChecking config file\n";
// Shown in FourArguments, HitsCutShort and the old-layout conversion, but not in DrumTypeFive or
// the new-layout conversion.
const std::string kMap360 = "\nMap for 360Kit(only matters for old KTBs)\n";
// "<home>" is replaced by the program folder in StopTest before matching.
const std::string kConfigMissing = "Error opening config file: <home>tamboro.cfg: No such file or directory";

// Kit map 0, WAV, mono, ten centred drums, no effects.
const std::string kConfig =
    "kit=0\nformat=2\nstereo=0\n"
    "1=0.0\n2=0.0\n3=0.0\n4=0.0\n5=0.0\n6=0.0\n7=0.0\n8=0.0\n9=0.0\n10=-0.5\n"
    "reverse=0\nreverb=0\n";
// Ten drums numbered 0 to 9, each with a bal line and a pan line; the tenth gets -0.5 to match
// "10=-0.5" in kConfig, so an index shifted by one would show up here.
std::string ConfigLog() {
  std::string log = "\nFormat WAV\n";
  for (int i = 0; i < 10; ++i) {
    const std::string pan = i == 9 ? "-0.5" : "0.0";
    log += "bal=" + pan + "\nDrum " + std::to_string(i) + " pan=" + pan + "\n";
  }
  return log + "Reverse Disabled\nReverb Disabled\n";
}

// The log's first lines, with "<time>" for the calendar text.
std::string HeaderLog(const std::string& path, const std::string& version = "KTBold") {
  // Old-layout patterns log "KTBold"; the new-layout test passes "KTB02".
  return "TAMBORO v.97a\nKTB version: " + version + "\nStarted: <time>\n\nInput File:\n" + path +
         "\n";
}

// Matches a three-letter weekday and month, a two-digit day, HH:MM:SS (seconds up to 69) and a
// four-digit year, and swaps it for "<time>" so logs compare exactly.
std::string MaskTime(const std::string& log) {
  static const std::regex calendar(
      "Started: [A-Z][a-z]{2} [A-Z][a-z]{2} [0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
  return std::regex_replace(log, calendar, "Started: <time>\n");
}

// Takes its argument by value and returns it sorted, giving the expected file list one fixed order
// to compare with folder.Files().
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The files a folder starts with, and more.
std::vector<std::string> ProgramFilesAnd(std::vector<std::string> more,
                                         const ProgramFolder::Contents& contents = {}) {
  // The program binary is always expected; 5.dat and tamboro.cfg are expected only when the
  // Contents flags give the folder those files.
  more.push_back("tamboro");
  if (contents.template_file) more.push_back("5.dat");
  if (contents.config_file) more.push_back("tamboro.cfg");
  return Sorted(std::move(more));
}

// Text with "<problem>" in it matches when that stands for one line naming
// the pattern file; the line is returned.
std::optional<std::string> MatchWithProblem(const std::string& expected, const std::string& actual,
                                            const std::string& path) {
  const size_t at = expected.find("<problem>");
  // Without the marker the texts must be equal; "" rather than nullopt marks success, so
  // has_value() means a match.
  if (at == std::string::npos) return expected == actual ? std::optional<std::string>("") : std::nullopt;
  const std::string before = expected.substr(0, at);
  // at + 9 skips the nine characters of "<problem>".
  const std::string after = expected.substr(at + 9);
  // The size check keeps before and after from overlapping in actual; e.g. expected
  // "X\n<problem>\n" against "X\n" fails here instead of cutting a negative length.
  if (actual.size() < before.size() + after.size() || actual.compare(0, before.size(), before) != 0 ||
      actual.compare(actual.size() - after.size(), after.size(), after) != 0) {
    return std::nullopt;
  }
  std::string line = actual.substr(before.size(), actual.size() - before.size() - after.size());
  // The middle must be one non-empty line that contains the pattern path; e.g. "X\nbad header in
  // /t/song.ktb\n" yields "bad header in /t/song.ktb".
  if (line.empty() || line.find('\n') != std::string::npos || line.find(path) == std::string::npos) {
    return std::nullopt;
  }
  return line;
}

// One sample in place 0 and two hits on drum 0, enough to get past reading for the stop cases that
// fail later.
std::string OldPattern() {
  return KtbBuilder::OldLayout().Sample(0, "Samples\\kick.wav").Hits(0, {10, 20}).Build();
}

struct StopCase {
  std::string name;
  ProgramFolder::Contents contents;
  // Prepares the folder; returns the arguments.
  std::function<std::vector<std::string>(const ProgramFolder&)> setup;
  // "<problem>": one line naming the pattern; "<pattern>": its path;
  // "<home>": the program folder.
  std::string console;
  // When nullopt, StopTest checks nothing about the log.
  std::optional<std::string> log;  // nullopt: no log file
  // Paths relative to the folder; "ktblog.txt" is listed whenever the run leaves a log file.
  std::vector<std::string> files;  // besides the program's own
};

// Default contents with the config flag off, so StopTest writes no tamboro.cfg and ProgramFilesAnd
// expects none.
ProgramFolder::Contents WithoutConfig() {
  ProgramFolder::Contents contents;
  contents.config_file = false;
  return contents;
}

std::vector<StopCase> StopCases() {
  // The returned closure captures name and more by value because it runs after StopCases has
  // returned; the pattern's path always comes first in the arguments.
  auto pattern_as = [](const std::string& name, std::vector<std::string> more = {}) {
    return [name, more](const ProgramFolder& folder) {
      std::vector<std::string> args = {folder.WriteFile(name, OldPattern())};
      args.insert(args.end(), more.begin(), more.end());
      return args;
    };
  };
  return {
      {"NoArgument", {},
       [](const ProgramFolder& folder) {
         // A log from an earlier run must survive a run with no arguments unchanged.
         folder.WriteFile("ktblog.txt", "the last run's log");
         return std::vector<std::string>{};
       },
       kUsage + "\n", "the last run's log", {"ktblog.txt"}},
      {"LogCannotBeOpened", {},
       [](const ProgramFolder& folder) {
         // Writing a file inside ktblog.txt makes that path a folder, so the log cannot be opened
         // and there is no log to check.
         folder.WriteFile("ktblog.txt/keep", "");  // a folder where the log should be
         return std::vector<std::string>{folder.WriteFile("song.ktb", OldPattern())};
       },
       kBanner + "Error opening log file: cannot put the log at <home>ktblog.txt: Is a directory\n", std::nullopt,
       {"ktblog.txt/keep", "song.ktb"}},
      {"MissingPattern", {},
       [](const ProgramFolder& folder) { return std::vector<std::string>{folder.Path("song.ktb")}; },
       kBanner + "Error opening KTB file: <pattern>: No such file or directory\n", "", {"ktblog.txt"}},
      {"FolderGivenAsPattern", {},
       [](const ProgramFolder& folder) {
         // Makes song.ktb a folder, so opening it as a pattern must fail.
         folder.WriteFile("song.ktb/inside", "");
         return std::vector<std::string>{folder.Path("song.ktb")};
       },
       kBanner + "Error opening KTB file: <pattern>: a folder, not a regular file\n", "", {"ktblog.txt", "song.ktb/inside"}},
      {"NotEndingInKtb", {}, pattern_as("song.tb"),
       kBanner + "\nNot a .KTB FILE\n" + kUsage + "\n", "HEADER(song.tb)\nNot a .KTB FILE",
       {"ktblog.txt", "song.tb"}},
      {"KtbWithoutDot", {}, pattern_as("songktb"), kBanner + kUsage + "\nNot a .KTB FILE\n",
       "HEADER(songktb)\nNot a .KTB FILE", {"ktblog.txt", "songktb"}},
      {"MissingConfig", WithoutConfig(), pattern_as("song.ktb"),
       kBanner + kConfigMissing + "\n" + kUsage + "\n", "HEADER(song.ktb)\n" + kConfigMissing + "\n",
       {"ktblog.txt", "song.ktb"}},
      {"DrumTypeFive", {}, pattern_as("song.ktb", {"1", "5"}), kBanner + kChecking + kUsage + "\n" + kBadDrumType,
       "HEADER(song.ktb)" + ConfigLog() + "\nINVALID ARGUMENT\n\n" + kBadDrumType, {"ktblog.txt", "song.ktb"}},
      {"FourArguments", {}, pattern_as("song.ktb", {"1", "0", "x"}),
       kBanner + kChecking + kMap360 + kUsage + "\n" + kTooMany, "HEADER(song.ktb)" + ConfigLog() + "\n" + kTooMany,
       {"ktblog.txt", "song.ktb"}},
      {"HeaderCutShort", {},
       [](const ProgramFolder& folder) {
         // A five-byte file; the problem line goes straight after the banner, and the log holds
         // only that line, with no header before it.
         return std::vector<std::string>{folder.WriteFile("song.ktb", "KTB02")};
       },
       kBanner + "<problem>\n", "<problem>\n", {"ktblog.txt", "song.ktb"}},
      {"HitsCutShort", {},
       [](const ProgramFolder& folder) {
         // HitCount 900 declares far more hits than the two written, so reading runs out of data
         // after the config and map lines.
         return std::vector<std::string>{folder.WriteFile(
             "song.ktb", KtbBuilder::OldLayout().Sample(0, "a.wav").Hits(0, {1, 2}).HitCount(0, 900).Build())};
       },
       kBanner + kChecking + kMap360 + "<problem>\n", "HEADER(song.ktb)" + ConfigLog() + "<problem>\n",
       {"ktblog.txt", "song.ktb"}},
  };
}

// Lets gtest print a case by its name rather than by the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTest, StopsWithItsMessagesAndResultOne) {
  const StopCase& c = GetParam();
  ProgramFolder folder(c.contents);
  // Writes kConfig only when the case keeps a config file, so the logged settings match
  // ConfigLog().
  if (c.contents.config_file) folder.WriteFile("tamboro.cfg", kConfig);
  const std::vector<std::string> args = c.setup(folder);
  // "\n" on standard input answers "<Press Enter to exit>", so a run that waits for it can end;
  // timed_out is checked next.
  const ProgramRun run = folder.Run(args, "\n");

  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
  // With no arguments there is no pattern path, so "-" stands in for the "<pattern>" substitution.
  const std::string pattern = args.empty() ? "-" : args[0];
  const auto paths = [&](std::string text) {
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"<pattern>", pattern}, {"<home>", folder.dir()}}) {
      // Replaces every occurrence of each mark, not just the first.
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), path);
    }
    return text;
  };
  const auto console_problem = MatchWithProblem(paths(c.console), run.out, pattern);
  EXPECT_TRUE(console_problem.has_value()) << "console:\n" << run.out;
  if (c.log) {
    std::string expected = paths(*c.log);
    const size_t header = expected.find("HEADER(");
    if (header != std::string::npos) {
      // Only the first "HEADER(name)" is expanded; 7 is the length of "HEADER(", so
      // "HEADER(song.ktb)" becomes HeaderLog(folder.Path("song.ktb")).
      const size_t end = expected.find(')', header);
      expected.replace(header, end + 1 - header,
                       HeaderLog(folder.Path(expected.substr(header + 7, end - header - 7))));
    }
    ASSERT_TRUE(folder.Exists("ktblog.txt"));
    const auto log_problem = MatchWithProblem(expected, MaskTime(folder.Log()), pattern);
    EXPECT_TRUE(log_problem.has_value()) << "log:\n" << folder.Log();
    // Equal optionals mean the same problem line in both places, or "" in both when neither has
    // the marker.
    EXPECT_EQ(log_problem, console_problem) << "the same problem on the console and in the log";
  }
  // Also proves the run left no file beyond those listed.
  EXPECT_EQ(folder.Files(), ProgramFilesAnd(c.files, c.contents));
}

// Names each instance after its case, e.g.
// RunTest/StopTest.StopsWithItsMessagesAndResultOne/FourArguments.
INSTANTIATE_TEST_SUITE_P(RunTest, StopTest, ::testing::ValuesIn(StopCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RunTest, LogThatCannotBeWrittenForPermissions) {
  ProgramFolder folder;
  folder.WriteFile("ktblog.txt", "old");
  // Mode 0400 leaves the old log readable but not writable; running unprivileged keeps root's
  // permission bypass from letting the write through.
  chmod(folder.Path("ktblog.txt").c_str(), 0400);
  std::string error;
  ASSERT_TRUE(folder.RunUnprivileged(&error)) << error;
  const ProgramRun run = folder.Run({folder.WriteFile("song.ktb", OldPattern())});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, kBanner + "Error opening log file: " + folder.Path("ktblog.txt") + ": Permission denied\n");
  // The old content must remain, so the program did not truncate or replace the file.
  EXPECT_EQ(folder.Log(), "old");
}


// The one file the run made next to the input: song_MM-DD-YY_HH.MMxM.wav.
std::string OutputName(const ProgramFolder& folder) {
  // Twelve-hour time: hours 00 to 19, minutes 00 to 59, then AM or PM.
  static const std::regex name("song_[01][0-9]-[0-3][0-9]-[0-9]{2}_[01][0-9]\\.[0-5][0-9][AP]M\\.wav");
  std::string found;
  for (const auto& file : folder.Files()) {
    if (std::regex_match(file, name)) {
      // A second match fails the test, since a run must make exactly one output.
      EXPECT_EQ(found, "") << "two outputs";
      found = file;
    }
  }
  return found;
}

// Frames of a WAV file, 0 when it cannot be read.
sf_count_t WavFrames(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return 0;
  sf_close(file);
  // A file at any rate other than 44100 counts as 0 frames, so a wrong rate also fails the length
  // check.
  return info.samplerate == 44100 ? info.frames : 0;
}

void ExpectConverted(const ProgramFolder& folder, const ProgramRun& run, const std::string& log_start,
                     const std::string& console_start, uint32_t last_hit_ms) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  const std::string log = MaskTime(folder.Log());
  ASSERT_GE(log.size(), log_start.size()) << log;
  EXPECT_EQ(log.substr(0, log_start.size()), log_start);
  EXPECT_EQ(run.out.substr(0, console_start.size()), console_start) << run.out;

  const std::string output = OutputName(folder);
  ASSERT_NE(output, "") << run.out;
  // 441/10 is frames per millisecond at 44100 Hz, so a last hit at 1500 needs at least 66150
  // frames.
  EXPECT_GE(WavFrames(folder.Path(output)), static_cast<sf_count_t>(last_hit_ms) * 441 / 10);
  const std::string closing = "\nCreated\n" + folder.Path(output) + "\n..hopefully";
  // The +1 leaves room for the trailing newline after "..hopefully", which must end the console.
  ASSERT_GE(run.out.size(), closing.size() + 1);
  EXPECT_EQ(run.out.substr(run.out.size() - closing.size() - 1), closing + "\n");
  EXPECT_NE(log.find(closing + "\nFinished on "), std::string::npos) << log;
  // The "$" requires the timing line to be the last thing in the log.
  EXPECT_TRUE(std::regex_search(log, std::regex("\nOperations took [0-9.e+]+ seconds$"))) << log;
  // Only the sample, the log, the one output and the pattern may be added to the program's own
  // files.
  EXPECT_EQ(folder.Files(), ProgramFilesAnd({"Samples/kick.wav", "ktblog.txt", output, "song.ktb"}));
}

TEST(RunTest, ConvertsAnOldLayoutPattern) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", kConfig);
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile(
      "song.ktb", KtbBuilder::OldLayout().Sample(3, "Samples\\kick.wav").Hits(0, {0, 250, 1500}).Build());
  const ProgramRun run = folder.Run({pattern});

  // The kick in place 4 becomes drum 1's sample (360 kit); the log shows the file's order.
  std::string body = "Samples\\kick.wav\n\n\nSamples\\kick.wav\n\n";
  // The first five slot flags are 1 and the remaining fifteen are 0, in the file's order.
  for (int slot = 0; slot < 20; ++slot) body += slot < 5 ? "\n1" : "\n0";
  // The three hits, in the order they were given, all land on drum 1.
  body += "Drum 1: 3 hits\n0\n250\n1500\n";
  for (int drum = 2; drum <= 5; ++drum) body += "Drum " + std::to_string(drum) + ": 0 hits\n";
  std::string console = kBanner + kChecking + kMap360;
  // Said for each empty drum, over the last: once in plain lines.
  console += "\nDrum Stream Empty\n";
  console += "Beginning Construction of Audio File\n";
  ExpectConverted(folder, run, HeaderLog(pattern) + ConfigLog() + body, console, 1500);
}

TEST(RunTest, ConvertsANewLayoutPatternWithTheFormatArgument) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", kConfig);
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", KtbBuilder::NewLayout()
                                                               .Kits(1)
                                                               .Sample(18, "Samples\\kick.wav")
                                                               .Hits(9, {100, 2000})
                                                               .Build());
  // The "2" after the pattern asks for WAV, the same as kConfig's format=2.
  const ProgramRun run = folder.Run({pattern, "2"});

  std::string body;
  for (int record = 1; record <= 20; ++record) {
    // Record 19 is place 18, where the kick was put; every other record is Blank.
    body += "Sample " + std::to_string(record) + ": " + (record == 19 ? "Samples\\kick.wav" : "Blank") +
            "\n";
    // After every second record there is a Secondary line and a blank line.
    if (record % 2 == 0) body += "Secondary On/Off: 0\n\n";
  }
  for (int slot = 0; slot < 20; ++slot) body += slot == 18 ? "\n1" : "\n0";
  for (int drum = 1; drum <= 9; ++drum) body += "Drum " + std::to_string(drum) + ": 0 hits\n";
  body += "Drum 10: 2 hits\n100\n2000\n";
  // Said for each of the nine empty drums, over the last: once in plain lines.
  std::string console = kBanner + kChecking + "\nDrum Stream Empty\n";
  console += "Beginning Construction of Audio File\n";
  // The new layout logs "Kits: 1" between the header and the settings.
  ExpectConverted(folder, run, HeaderLog(pattern, "KTB02") + "Kits: 1\n" + ConfigLog() + body, console, 2000);
}

TEST(RunTest, PatternPathsLongerThanAnyOldLimitWork) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", kConfig);
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  // Three folders of 200 characters each, so the pattern path is over 600 characters long.
  const std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                           std::string(200, 'c') + "/";
  const std::string pattern = folder.WriteFile(
      deep + "song.ktb", KtbBuilder::OldLayout().Sample(3, "Samples\\kick.wav").Hits(0, {5}).Build());
  const ProgramRun run = folder.Run({pattern}, "", 120);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(folder.Log().find("Input File:\n" + pattern + "\n"), std::string::npos);
  int outputs = 0;
  for (const auto& file : folder.Files()) {
    // Counts only outputs placed in the deep folder next to the pattern, named song_ and ending in
    // .wav; exactly one must exist and have frames.
    if (file.rfind(deep + "song_", 0) == 0 && file.size() > 4 &&
        file.compare(file.size() - 4, 4, ".wav") == 0) {
      ++outputs;
      EXPECT_GT(WavFrames(folder.Path(file)), 0);
    }
  }
  EXPECT_EQ(outputs, 1) << run.out;
}

}  // namespace
}  // namespace tamboro
