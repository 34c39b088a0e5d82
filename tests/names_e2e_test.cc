// The names a run gives what it writes: no run writes two outputs to one
// name, -n keeps every existing file, -o is checked before anything is
// rendered, and a kept mix goes with the next run that delivers. Every
// output is read back by sox.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// WAV, stereo, the balances centred.
std::string WavConfig() {
  std::string config = "kit=0\nformat=2\nstereo=1\n";
  for (int drum = 1; drum <= 10; ++drum) config += std::to_string(drum) + "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}

// A program folder with the configuration and a kick; patterns written on demand.
struct Kit {
  Kit() {
    folder.WriteFile("tamboro.cfg", WavConfig());
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  }
  std::string Pattern(const std::string& name) const {
    return folder.WriteFile(name, KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {0, 400, 900}).Build());
  }
  ProgramFolder folder;
};

// The file as sox reads it, with at least the pattern's length in it.
::testing::AssertionResult IsAudio(const std::string& path) {
  testing::Pcm16 sound;
  std::string error;
  if (!testing::DecodeWithSox(path, &sound, &error)) return ::testing::AssertionFailure() << path << ": " << error;
  if (sound.frames() < 44100 * 9 / 10) return ::testing::AssertionFailure() << path << ": " << sound.frames() << " frames";
  return ::testing::AssertionSuccess();
}

// Two patterns of one name into one folder: two files, each reported.
TEST(NamesE2eTest, ABatchOfOneNameIntoOneFolderMakesTwoFiles) {
  Kit kit;
  const std::string a = kit.Pattern("a/song.ktb");
  const std::string b = kit.Pattern("b/song.ktb");
  const std::string out = kit.folder.WriteFile("out/.keep", "");
  const std::string out_dir = out.substr(0, out.size() - 5);
  const ProgramRun run = kit.folder.Run({"-j", "2", "-o", out_dir, a, b});
  EXPECT_TRUE(run.out.ends_with("2 of 2 patterns converted\n")) << run.out;

  const std::regex created("\\] [^\\n]*song\\.ktb: created (" + out_dir + "song_[0-9-]+_[0-9.]+[AP]M(-2)?\\.wav) in ");
  std::set<std::string> reported;
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), created); it != std::sregex_iterator(); ++it) {
    reported.insert((*it)[1]);
  }
  ASSERT_EQ(reported.size(), 2u) << run.out;
  std::set<std::string> made;
  for (const std::string& file : kit.folder.Files()) {
    if (file.starts_with("out/") && file.ends_with(".wav")) made.insert(kit.folder.Path(file));
  }
  EXPECT_EQ(made, reported);
  for (const std::string& path : made) EXPECT_TRUE(IsAudio(path));
  // In one minute, the second of the name is numbered.
  std::string first = *reported.begin();
  std::string second = *reported.rbegin();
  if (first.size() == second.size()) GTEST_SKIP() << "the two finished in different minutes";
  if (first.size() > second.size()) std::swap(first, second);
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.wav");
  EXPECT_TRUE(kit.folder.Exists("ktblog-song-1.txt") && kit.folder.Exists("ktblog-song-2.txt"));
}

// -n: the files there stay byte for byte; each output takes the next name,
// and the closing lines and the log say which.
TEST(NamesE2eTest, NoClobberKeepsEveryFileAndTakesTheNextName) {
  Kit kit;
  const std::string pattern = kit.Pattern("song.ktb");
  const std::string wav = kit.folder.WriteFile("out/x.wav", "earlier mix");
  const std::string svg = kit.folder.WriteFile("out/x.svg", "earlier picture");
  const ProgramRun run = kit.folder.Run({"-q", "-n", "-o", wav, "--plot", svg, "--midi", pattern});
  EXPECT_EQ(kit.folder.ReadFile("out/x.wav"), "earlier mix");
  EXPECT_EQ(kit.folder.ReadFile("out/x.svg"), "earlier picture");
  const std::string wav2 = kit.folder.Path("out/x-2.wav");
  EXPECT_TRUE(IsAudio(wav2));
  EXPECT_NE(run.out.find("\nCreated\n" + wav2 + "\n..hopefully"), std::string::npos) << run.out;
  EXPECT_NE(kit.folder.Log().find("\nCreated\n" + wav2 + "\n"), std::string::npos);
  EXPECT_NE(run.out.find("Picture: " + kit.folder.Path("out/x-2.svg") + "\n"), std::string::npos) << run.out;
  EXPECT_NE(kit.folder.ReadFile("out/x-2.svg").find("<svg"), std::string::npos);
  EXPECT_NE(run.out.find("MIDI: " + kit.folder.Path("out/x-2.mid") + " ("), std::string::npos) << run.out;
  EXPECT_EQ(kit.folder.ReadFile("out/x-2.mid").substr(0, 4), "MThd");
}

// One run's picture named like its mix takes the next name.
TEST(NamesE2eTest, APictureNamedLikeTheMixTakesTheNextName) {
  Kit kit;
  const std::string pattern = kit.Pattern("song.ktb");
  const std::string wav = kit.folder.Path("x.wav");
  const ProgramRun run = kit.folder.Run({"-q", "-o", wav, "--plot", wav, pattern});
  EXPECT_TRUE(IsAudio(wav));
  EXPECT_NE(run.out.find("\nCreated\n" + wav + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Picture: " + kit.folder.Path("x-2.wav") + "\n"), std::string::npos) << run.out;
  EXPECT_NE(kit.folder.ReadFile("x-2.wav").find("<svg"), std::string::npos);
}

// A refused -o stops the run before anything is rendered, naming the path
// and the reason on the screen and in the log.
TEST(NamesE2eTest, AnOutputFolderThatIsNotThereStopsTheRunAtOnce) {
  Kit kit;
  const std::string pattern = kit.Pattern("song.ktb");
  const std::string output = kit.folder.Path("nodir/x.wav");
  const std::vector<std::string> before = kit.folder.Files();
  const ProgramRun run = kit.folder.Run({"-o", output, pattern}, "\n");
  const std::string reason = "The output folder " + kit.folder.Path("nodir/") + " does not exist";
  EXPECT_NE(run.out.find(reason + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Beginning Construction of Audio File"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Converting"), std::string::npos) << run.out;
  EXPECT_TRUE(kit.folder.Log().ends_with(reason + "\n")) << kit.folder.Log();
  std::vector<std::string> after = kit.folder.Files();
  std::erase(after, "ktblog.txt");
  EXPECT_EQ(after, before);
}

// The kept mix is removed by the next run that delivers, numbered ones too;
// a file that only looks alike stays.
TEST(NamesE2eTest, AKeptMixGoesWithTheNextRunThatDelivers) {
  Kit kit;
  const std::string pattern = kit.Pattern("song.ktb");
  const ProgramRun failed = kit.folder.Run({"-q", pattern, "7"});
  EXPECT_NE(failed.err.find("the mix is kept as " + kit.folder.Path("final.wav")), std::string::npos) << failed.err;
  EXPECT_TRUE(IsAudio(kit.folder.Path("final.wav")));
  kit.folder.WriteFile("final-3.wav", "kept by an earlier batch");
  kit.folder.WriteFile("final-x.wav", "not a kept mix");

  const ProgramRun made = kit.folder.Run({"-q", pattern, "2"});
  EXPECT_NE(made.out.find("\nCreated\n"), std::string::npos) << made.out;
  EXPECT_FALSE(kit.folder.Exists("final.wav"));
  EXPECT_FALSE(kit.folder.Exists("final-3.wav"));
  EXPECT_TRUE(kit.folder.Exists("final-x.wav"));
}

// In a batch each failed pattern keeps its mix under its own name, and a
// pattern that delivers leaves them.
TEST(NamesE2eTest, ABatchKeepsEachMixOfItsOwnFailures) {
  Kit kit;
  // Too long a name once the suffix is added: delivery fails, the mix is kept.
  const std::string x = kit.Pattern(std::string(240, 'x') + ".ktb");
  const std::string y = kit.Pattern(std::string(240, 'y') + ".ktb");
  const std::string ok = kit.Pattern("ok.ktb");
  const ProgramRun run = kit.folder.Run({"-j", "1", x, y, ok});
  EXPECT_TRUE(run.out.ends_with("1 of 3 patterns converted\n")) << run.out;
  EXPECT_NE(run.out.find("the mix is kept as " + kit.folder.Path("final.wav") + " in "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("the mix is kept as " + kit.folder.Path("final-2.wav") + " in "), std::string::npos)
      << run.out;
  EXPECT_TRUE(IsAudio(kit.folder.Path("final.wav")));
  EXPECT_TRUE(IsAudio(kit.folder.Path("final-2.wav")));
}

}  // namespace
}  // namespace tamboro
