// The options from the outside: help and version as GNU tools give them, a
// quiet run, and mistakes named.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(help.out.rfind("Usage: tamboro [options] <pattern.ktb> [format [drumtype]]\n", 0), 0u)
      << help.out;
  for (const char* option : {"--output", "--quiet", "--stems", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.out.find("\x1b["), std::string::npos);  // no screen drawing
  const ProgramRun version = folder.Run({"--version", "song.ktb"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "TAMBORO v.97a\n");
  EXPECT_FALSE(folder.Exists("ktblog.txt"));  // no run took place
}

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
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out.find("Constructing"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("lame_enc"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.rfind("\nCreated\n" + folder.dir() + "song_", 0), 0u) << run.out;
  EXPECT_TRUE(run.out.ends_with(".mp3\n..hopefully")) << run.out;

  // A run that stops says why, and only that.
  const ProgramRun stop = folder.Run({"-q", folder.Path("missing.ktb")}, "", 5);
  EXPECT_EQ(stop.out, "Error opening KTB file");
}

}  // namespace
}  // namespace tamboro
