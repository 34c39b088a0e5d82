// The options from the outside: help and version as GNU tools give them, a
// quiet run, and mistakes named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

TEST(OptionsE2eTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  ProgramFolder folder;
  const ProgramRun help = folder.Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  // rfind at position 0 returns 0 only when the output starts with the usage line, so nothing may
  // come before it.
  EXPECT_EQ(help.out.rfind("Usage: tamboro [options] <pattern.ktb> [format [drumtype]]\n", 0), 0u)
      << help.out;
  for (const char* option : {"--output", "--quiet", "--stems", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.out.find("\x1b["), std::string::npos);  // no screen drawing
  // A pattern after --version is ignored: the run prints the version line, exits with status 0 and
  // writes no log.
  const ProgramRun version = folder.Run({"--version", "song.ktb"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "TAMBORO v.97a\n");
  EXPECT_FALSE(folder.Exists("ktblog.txt"));  // no run took place
}

// An unknown option ends the run with status 1: two lines on standard error, nothing on standard
// output, and no log file.
TEST(OptionsE2eTest, AMistakeIsNamedAndNothingRuns) {
  ProgramFolder folder;
  const ProgramRun run = folder.Run({"--colour", "song.ktb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tamboro: unknown option --colour\nTry 'tamboro --help'.\n");
  EXPECT_FALSE(folder.Exists("ktblog.txt"));
}

TEST(OptionsE2eTest, AQuietRunShowsOnlyErrorsAndTheClosingLinesAndNeverWaits) {
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern =
      folder.WriteFile("song.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100, 900}).Build());
  // Format 0 would ask; a quiet run takes the menu's default, MP3.
  const ProgramRun run = folder.Run({"-q", pattern, "0"}, "", 20);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.find("Constructing"), std::string::npos) << run.out;
  // The encoder's banner line, which an ordinary MP3 run prints, is held back by -q.
  EXPECT_EQ(run.out.find("lame_enc"), std::string::npos) << run.out;
  // Standard output must begin with the closing lines, which shows that nothing was printed before
  // them.
  EXPECT_EQ(run.out.rfind("\nCreated\n" + folder.dir() + "song_", 0), 0u) << run.out;
  EXPECT_TRUE(run.out.ends_with(".mp3\n..hopefully\n")) << run.out;

  // A run that stops says why, and only that, on standard error.
  const ProgramRun stop = folder.Run({"-q", folder.Path("missing.ktb")}, "", 5);
  EXPECT_EQ(stop.out, "");
  EXPECT_EQ(stop.err, "tamboro: Error opening KTB file: " + folder.Path("missing.ktb") + ": No such file or directory\n");
}

TEST(OptionsE2eTest, OutputToAFolderOrUnderAGivenName) {
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern =
      folder.WriteFile("in/song.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100}).Build());
  folder.WriteFile("out/.keep", "");
  struct Case {
    std::vector<std::string> args;
    std::string made;     // the output's name in the folder, "" for a pattern of one
    std::string message;  // what a refused run says
  };
  // The first two cases give a folder, with and without a trailing slash, and the name is made
  // from the pattern's. The next two give a full name, whose extension may be in any case. The
  // last two are refused: an extension that names no format, and a .wav name that conflicts with
  // the format number 1.
  const Case cases[] = {
      {{"-o", folder.Path("out"), pattern, "2"}, "out/song_", ""},
      {{"-o", folder.Path("out/"), pattern, "3"}, "out/song_", ""},
      {{"-o", folder.Path("out/My Song.wav"), pattern}, "out/My Song.wav", ""},
      {{"--output", folder.Path("out/loud.MP3"), pattern, "1"}, "out/loud.MP3", ""},
      {{"-o", folder.Path("out/x.ogx"), pattern}, "",
       "The output " + folder.Path("out/x.ogx") + " does not say its format: end its name in one of .mp3, .wav, .aiff, .flac, .ogg"},
      {{"-o", folder.Path("out/x.wav"), pattern, "1"}, "",
       "The output " + folder.Path("out/x.wav") + " is named for format 2, not the 1 asked for"},
  };
  // The cases share one folder, so each one must leave it as it found it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const ProgramRun run = folder.Run(c.args);
    EXPECT_EQ(run.exit_code, c.message.empty() ? 0 : 1);
    std::vector<std::string> made;
    for (const std::string& file : folder.Files()) {
      if (file.starts_with("out/") && file != "out/.keep") made.push_back(file);
    }
    // A refused case must create nothing in out/ and must name the reason both on the screen and
    // in the log.
    if (c.made.empty()) {
      EXPECT_TRUE(made.empty());
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
      EXPECT_NE(folder.Log().find(c.message), std::string::npos);
    } else {
      ASSERT_EQ(made.size(), 1u) << run.out;
      EXPECT_TRUE(made[0].starts_with(c.made)) << made[0];
      EXPECT_NE(run.out.find("\nCreated\n" + folder.Path(made[0]) + "\n..hopefully"), std::string::npos)
          << run.out;
      // The output is removed so that the next case's scan of out/ finds only its own file.
      std::filesystem::remove(folder.Path(made[0]));
    }
    // The same count after every case shows that a run left nothing behind beyond the log, which
    // the first run created.
    EXPECT_EQ(folder.Files().size(), 7u);  // nothing beside the pattern either
  }
}

}  // namespace
}  // namespace tamboro
