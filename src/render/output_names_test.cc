/*
 * Tests output naming, name claims and the -o checks. The naming tests run in UTC so the time
 * suffix is known in advance, and they compare made names with expected ones in tables.
 * System-dependent splitting has both a POSIX and a Windows expectation per case. The OutputClaims
 * tests cover numbering, normalised keys, stepping over held names and distinct names across
 * threads. ChooseOutput runs against a temporary folder holding a file, a subfolder and, on POSIX,
 * a FIFO.
 */
#include "render/output_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/path_text.h"
#include "platform/this_system.h"
#include "render/output_choice.h"
#include "render/output_claims.h"
#include "support/environment_setting.h"
#include "support/special_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;

// 2026-12-12 21:49:30 UTC.
constexpr std::time_t kNow = 1797112170;

class OutputNamesTest : public ::testing::Test {
 protected:
  // A fixed zone makes kNow's suffix "_12-12-26_09.49PM" on any machine.
  void SetUp() override { testing::UseTimeZone("UTC"); }
};

TEST_F(OutputNamesTest, EveryNameARunGives) {
  const std::string mix = "/m/song_12-12-26_09.49PM.wav";
  // Titles come out as "song", "song", "c" and "song-1"; the upper-case ".KTB" is still stripped.
  const std::vector<std::string> batch_logs = BatchLogNames({"a/song.ktb", "b/song.KTB", "c.ktb", "song-1.ktb"});
  const struct {
    const char* what;
    std::string made;
    std::string expected;
  } cases[] = {
      {"plain", MixName({"/m/song"}, kNow, ".wav"), mix},
      {"format not known", MixName({"/m/song"}, kNow, ""), "/m/song_12-12-26_09.49PM"},
      {"-o folder", MixName({"/m/song", "/out/"}, kNow, ".flac"), "/out/song_12-12-26_09.49PM.flac"},
      {"-o folder, bare pattern", MixName({"song", "out/"}, kNow, ".mp3"), "out/song_12-12-26_09.49PM.mp3"},
      {"-o file", MixName({"/m/song", "", "/x/My Song.ogg"}, kNow, ".ogg"), "/x/My Song.ogg"},
      {"--midi-only", MixName({"/m/song"}, kNow, kMidiExtension), "/m/song_12-12-26_09.49PM.mid"},
      {"stem", StemName(mix, 1, "Kits\\808\\Kick 2.wav", ".wav"), "/m/song_12-12-26_09.49PM_drum01_Kick 2.wav"},
      {"stem, no title", StemName(mix, 10, "Samples\\", ".wav"), "/m/song_12-12-26_09.49PM_drum10_drum.wav"},
      {"MIDI beside", MidiBeside(mix), "/m/song_12-12-26_09.49PM.mid"},
      {"MIDI beside, no extension", MidiBeside("/m.d/song"), "/m.d/song.mid"},
      {"second", Numbered(mix, 2), "/m/song_12-12-26_09.49PM-2.wav"},
      {"third", Numbered(mix, 3), "/m/song_12-12-26_09.49PM-3.wav"},
      {"first", Numbered(mix, 1), mix},
      {"second, no extension", Numbered("/a.b/pic", 2), "/a.b/pic-2"},
      {"second stem", Numbered(StemName(mix, 2, "snare.wav", ".wav"), 2),
       "/m/song_12-12-26_09.49PM_drum02_snare-2.wav"},
      {"kept mix", KeptMixName("/home/t/"), "/home/t/final.wav"},
      {"log", kLogName, "ktblog.txt"},
      {"batch log", batch_logs[2], "ktblog-c.txt"},
      {"batch logs of one title", batch_logs[0] + " " + batch_logs[1], "ktblog-song-1.txt ktblog-song-2.txt"},
      {"batch log that would repeat", batch_logs[3], "ktblog-song-1-2.txt"},
      {"pattern title", PatternTitle("/p/my.song.KtB"), "my.song"},
  };
  // Each case carries its label, so a failure names the case.
  for (const auto& c : cases) EXPECT_EQ(c.made, c.expected) << c.what;
}

// A name splits where the system's paths do: on Windows at '\' and a
// drive's ':' too, so a pattern dropped from Explorer ("Z:\songs\My
// Song.ktb") gives names in its own folder; elsewhere '\' is a letter.
TEST_F(OutputNamesTest, NamesSplitWhereTheSystemsPathsDo) {
  // The expectation is picked at run time by the native syntax, so one table serves both systems.
  const bool windows = NativePathSyntax() == PathSyntax::kWindows;
  const std::string suffix = "_12-12-26_09.49PM";
  // On POSIX '\' and ':' are letters, so the two titles differ and get no place numbers; on
  // Windows both are "song".
  const std::vector<std::string> logs = BatchLogNames({"Z:\\a\\song.ktb", "C:song.ktb"});
  const struct {
    const char* what;
    std::string made;
    std::string posix;
    std::string windows;
  } cases[] = {
      {"beside the pattern", MixName({"Z:\\songs\\My Song"}, kNow, ".wav"), "Z:\\songs\\My Song" + suffix + ".wav",
       "Z:\\songs\\My Song" + suffix + ".wav"},
      {"-o folder", MixName({"Z:\\songs\\My Song", "D:\\out\\"}, kNow, ".wav"),
       "D:\\out\\Z:\\songs\\My Song" + suffix + ".wav", "D:\\out\\My Song" + suffix + ".wav"},
      {"-o folder, drive-relative pattern", MixName({"C:song", "out/"}, kNow, ".mp3"),
       "out/C:song" + suffix + ".mp3", "out/song" + suffix + ".mp3"},
      {"picture", PictureOf({"C:\\p\\song", "D:\\"}), "D:\\C:\\p\\song.svg", "D:\\song.svg"},
      {"MIDI beside, dot in a folder", MidiBeside("Z:\\a.b\\song"), "Z:\\a.mid", "Z:\\a.b\\song.mid"},
      {"second, dot in a folder", Numbered("Z:\\a.b\\pic", 2), "Z:\\a-2.b\\pic", "Z:\\a.b\\pic-2"},
      {"pattern title", PatternTitle("Z:\\songs\\My Song.ktb"), "Z:\\songs\\My Song", "My Song"},
      {"batch logs", logs[0] + " " + logs[1], "ktblog-Z:\\a\\song.txt ktblog-C:song.txt",
       "ktblog-song-1.txt ktblog-song-2.txt"},
  };
  // Only the column for the running system is checked; the other documents the contrast.
  for (const auto& c : cases) EXPECT_EQ(c.made, windows ? c.windows : c.posix) << c.what;
}

TEST_F(OutputNamesTest, KeptMixesAndPatternsAreRecognised) {
  // "final-10.wav" passes by the multi-digit rule, without the 2-to-9 limit.
  for (const char* name : {"final.wav", "final-2.wav", "final-10.wav"}) EXPECT_TRUE(IsKeptMixName(name)) << name;
  // Refused in turn for: a number Numbered never makes, a leading zero, no digits, a non-digit,
  // text after the extension, a prefix, and another extension.
  for (const char* name : {"final-1.wav", "final-02.wav", "final-.wav", "final-2x.wav", "final.wav.tmp",
                           "my final.wav", "final-2.aiff"}) {
    EXPECT_FALSE(IsKeptMixName(name)) << name;
  }
  // "x/.ktb" counts, since only the ending is checked, not whether a title precedes it.
  for (const char* arg : {"a.ktb", "A.KTB", "x/.ktb", "b.kTb"}) EXPECT_TRUE(IsPatternName(arg)) << arg;
  for (const char* arg : {"ktb", "a.ktbx", "a.kt", "2", "a.wav"}) EXPECT_FALSE(IsPatternName(arg)) << arg;
}

TEST(OutputClaimsTest, NoNameGoesTwice) {
  OutputClaims claims;
  EXPECT_EQ(claims.Claim("out/song.wav", false), "out/song.wav");
  EXPECT_EQ(claims.Claim("out/song.wav", false), "out/song-2.wav");
  // Normalising makes this the same file as "out/song.wav", so it is numbered 3, but it is
  // returned in the caller's spelling.
  EXPECT_EQ(claims.Claim("./out//song.wav", false), "./out//song-3.wav");  // the same file, written otherwise
  // A numbered name asked for again gets a second number, not a bump of its own.
  EXPECT_EQ(claims.Claim("out/song-2.wav", false), "out/song-2-2.wav");
  EXPECT_FALSE(claims.TakeIfFree("out/song.wav"));
  EXPECT_TRUE(claims.TakeIfFree("out/other.wav"));
  // A name taken by TakeIfFree is stepped over by Claim as well.
  EXPECT_EQ(claims.Claim("out/other.wav", false), "out/other-2.wav");
}

TEST(OutputClaimsTest, KeptFilesAreSteppedOver) {
  const testing::TestFolder folder;
  const std::string& dir = folder.path();
  std::ofstream(dir + "song.wav") << "mine";
  std::error_code no_link;
  // The link's target does not exist, yet the name must still count as held.
  fs::create_symlink(dir + "nowhere", dir + "song-2.wav", no_link);  // a dangling link holds its name too
  if (no_link) {
    // Links need a privilege on Windows; a file holds the name there.
    ASSERT_EQ(ThisSystem(), System::kWindows) << no_link.message();
    std::ofstream(dir + "song-2.wav") << "kept";
  }
  OutputClaims claims;
  // Without keep_existing an existing file is no obstacle; only the set is consulted.
  EXPECT_EQ(claims.Claim(dir + "song.wav", false), dir + "song.wav");  // replaced, as without -n
  // song.wav is in the set and song-2.wav is held on disk, so song-3.wav is the first free name.
  EXPECT_EQ(claims.Claim(dir + "song.wav", true), dir + "song-3.wav");
  // The rule at the rename takes the next free name and says which.
  std::string name = dir + "song-3.wav";
  const OnNameTaken rule = NameRule(claims, dir + "song.wav", true, &name);
  ASSERT_TRUE(rule);
  // song-3.wav is now in the set too, so the rule's fresh Claim lands on song-4.wav and also
  // writes it into name.
  EXPECT_EQ(rule.next_name(name), dir + "song-4.wav");
  EXPECT_EQ(name, dir + "song-4.wav");
  // Without keep_existing the rule is empty and converts to false.
  EXPECT_FALSE(NameRule(claims, dir + "song.wav", false, &name));
}

// Eight threads claim one name 50 times each; 400 distinct names show that no claim was lost or
// repeated.
TEST(OutputClaimsTest, JobsAtOnceGetDistinctNames) {
  OutputClaims claims;
  constexpr int kJobs = 8;
  constexpr int kEach = 50;
  std::vector<std::vector<std::string>> got(kJobs);
  std::vector<std::thread> jobs;
  for (int j = 0; j < kJobs; ++j) {
    jobs.emplace_back([&, j] {
      for (int i = 0; i < kEach; ++i) got[j].push_back(claims.Claim("out/song.wav", false));
    });
  }
  for (std::thread& t : jobs) t.join();
  std::set<std::string> all;
  for (const auto& names : got) all.insert(names.begin(), names.end());
  EXPECT_EQ(all.size(), size_t{kJobs * kEach});
  EXPECT_EQ(all.count("out/song.wav"), 1u);
  // Numbers run 1 to 400 with no gap, so both ends appear exactly once.
  EXPECT_EQ(all.count("out/song-400.wav"), 1u);
}

TEST(OutputChoiceTest, MinusOIsCheckedBeforeAnythingIsMade) {
  const testing::TestFolder folder;
  const std::string& dir = folder.path();
  std::ofstream(dir + "file.wav") << "x";
  fs::create_directory(dir + "out");
  // A folder named without its separator gets the system's own.
  const char separator = ThisSystem() == System::kWindows ? '\\' : '/';
  // 2 is the code for ".wav", as the format-mismatch message below shows.
  constexpr int kWav = 2;
  struct Case {
    std::string path;
    bool midi_only;
    bool format_given;
    int format;
    std::string folder, file, problem;
    int chosen;
  };
  // Columns: path, midi_only, format_given, format, then the expected folder, file, problem and
  // format.
  std::vector<Case> cases = {
      {dir + "out", false, false, kWav, dir + "out" + separator, "", "", 0},
      {dir + "out/", true, false, kWav, dir + "out/", "", "", 0},
      {dir + "out/x.flac", false, false, kWav, "", dir + "out/x.flac", "", 4},
      {dir + "file.wav", false, true, kWav, "", dir + "file.wav", "", 2},
      {dir + "out/x.mid", true, false, kWav, "", dir + "out/x.mid", "", 0},
      {dir + "nodir/x.wav", false, false, kWav, "", "", "The output folder " + dir + "nodir/ does not exist", 0},
      {dir + "nodir/", false, false, kWav, "", "", "The output folder " + dir + "nodir/ does not exist", 0},
      {dir + "file.wav/x.wav", false, false, kWav, "", "",
       "The output folder " + dir + "file.wav/ is not a folder", 0},
      {dir + "out/x.txt", false, false, kWav, "", "",
       "The output " + dir + "out/x.txt does not say its format: end its name in one of .mp3, .wav, .aiff, .flac, .ogg",
       0},
      {dir + "out/x.wav", false, true, 1, "", "", "The output " + dir + "out/x.wav is named for format 2, not the 1 asked for",
       0},
      {dir + "out/x.wav", true, false, kWav, "", dir + "out/x.wav",
       "The output " + dir + "out/x.wav of --midi-only must end in .mid", 0},
  };
  // A FIFO in the folder; Windows keeps its pipes outside folders, where no
  // output is put.
  std::optional<testing::NamedPipe> pipe;
  if (ThisSystem() == System::kPosix) {
    pipe.emplace(dir, "pipe.wav");
    // The FIFO exists but is neither file nor folder, so it reaches the kOther refusal.
    cases.push_back({pipe->path(), false, false, kWav, "", "", "The output " + pipe->path() + " is not a file", 0});
  }
  for (const auto& c : cases) {
    const OutputChoice choice = ChooseOutput(c.path, c.midi_only, c.format_given, c.format);
    EXPECT_EQ(choice.problem, c.problem) << c.path;
    // Refused cases check only the message, since --midi-only's refusal still fills file.
    if (!c.problem.empty()) continue;
    EXPECT_EQ(choice.folder, c.folder) << c.path;
    EXPECT_EQ(choice.file, c.file) << c.path;
    EXPECT_EQ(choice.format, c.chosen) << c.path;
  }
}

}  // namespace
}  // namespace tamboro
