// Many patterns in one call: each converted with its own log, a line as
// each finishes and a table at the end; a damaged one never stops the rest;
// two at once make what one at a time makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

std::string WavConfig() {
  std::string config = "kit=0\nformat=2\nstereo=1\n";
  for (int drum = 1; drum <= 10; ++drum) config += "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}

// The outputs of the batch, by pattern name, read and removed.
std::map<std::string, std::string> TakeOutputs(const ProgramFolder& folder) {
  std::map<std::string, std::string> outputs;
  for (const std::string& file : folder.Files()) {
    if (!file.ends_with(".wav") || file.starts_with("Samples/")) continue;
    outputs[file.substr(0, file.find('_'))] = folder.ReadFile(file);
    std::remove(folder.Path(file).c_str());
  }
  return outputs;
}

TEST(BatchE2eTest, EachPatternInTurnAndTheDamagedOneNamed) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", WavConfig());
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  folder.WriteFile("Samples/snare.wav", testing::WavBytes(testing::TestSignal(44100, 1, 6000, 3, 0.4)));
  const std::string a = folder.WriteFile("a.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {0, 700, 1400}).Build());
  std::string damaged = KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100, 200}).Build();
  damaged.resize(damaged.size() - 3);
  const std::string b = folder.WriteFile("b.ktb", damaged);
  const std::string c = folder.WriteFile("c.KTB", KtbBuilder::NewLayout().Sample(2, "Samples\\snare.wav").Hits(1, {300, 900}).Build());

  const ProgramRun one = folder.Run({"-j", "1", a, b, c});
  EXPECT_EQ(one.exit_code, 1);
  // A line per pattern as it goes, then the table.
  EXPECT_NE(one.out.find("[1/3] " + a + ": created " + folder.dir() + "a_"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("[2/3] " + b + ": failed: KTB file is damaged: " + b), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\npattern"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("FAILED: KTB file is damaged: " + b), std::string::npos) << one.out;
  EXPECT_TRUE(one.out.ends_with("2 of 3 patterns converted\n")) << one.out;
  // Each its own log; ktblog.txt the table.
  EXPECT_NE(folder.ReadFile("ktblog-a.txt").find("Created"), std::string::npos);
  EXPECT_NE(folder.ReadFile("ktblog-b.txt").find("KTB file is damaged"), std::string::npos);
  EXPECT_NE(folder.ReadFile("ktblog-c.txt").find("Created"), std::string::npos);
  EXPECT_TRUE(folder.Log().ends_with("2 of 3 patterns converted\n")) << folder.Log();
  const std::map<std::string, std::string> alone = TakeOutputs(folder);
  ASSERT_EQ(alone.size(), 2u);

  const ProgramRun two = folder.Run({"-j", "2", a, b, c});
  EXPECT_TRUE(two.out.ends_with("2 of 3 patterns converted\n")) << two.out;
  const std::map<std::string, std::string> together = TakeOutputs(folder);
  EXPECT_TRUE(together == alone) << "two at once made other files than one at a time";
}

// A stop that shows the usage screen on its own names its reason, not the
// usage's last line.
TEST(BatchE2eTest, EachStopIsNamedByItsReason) {
  ProgramFolder folder(ProgramFolder::Contents{.config_file = false});
  const std::string a = folder.WriteFile("a.ktb", KtbBuilder::NewLayout().Hits(0, {0}).Build());
  const std::string gone = folder.dir() + "gone.ktb";
  const ProgramRun run = folder.Run({"-j", "1", a, gone});
  EXPECT_NE(run.out.find("[1/2] " + a + ": failed: Error opening config file: " + folder.dir() +
                         "tamboro.cfg: No such file or directory in "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[2/2] " + gone + ": failed: Error opening KTB file: " + gone +
                         ": No such file or directory in "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Press Enter"), std::string::npos) << run.out;
}

// A conversion's errors are the batch's to show: in its lines and table,
// not on standard error.
TEST(BatchE2eTest, ARunThatStopsInTheRenderIsNamedByItsError) {
  ProgramFolder folder(ProgramFolder::Contents{.template_file = false});
  folder.WriteFile("tamboro.cfg", WavConfig());
  const std::string a = folder.WriteFile("a.ktb", KtbBuilder::NewLayout().Hits(0, {0}).Build());
  const std::string b = folder.WriteFile("b.ktb", KtbBuilder::NewLayout().Hits(0, {0}).Build());
  const ProgramRun run = folder.Run({"-j", "1", a, b});
  const std::string reason = "Cannot make the audio: the template " + folder.dir() + "5.dat is missing";
  EXPECT_NE(run.out.find("[1/2] " + a + ": failed: " + reason + " (1 warning(s)) in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("FAILED: " + reason + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(BatchE2eTest, TwoArgumentsThatAreNotBothPatternsKeepTheirOldMeaning) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", WavConfig());
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string a = folder.WriteFile("a.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {0}).Build());
  const ProgramRun run = folder.Run({a, "3"});  // pattern and format, as ever
  EXPECT_NE(run.out.find("\nCreated\n" + folder.dir() + "a_"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.find(".aiff\n..hopefully") != std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("patterns converted"), std::string::npos);
}

}  // namespace
}  // namespace tamboro
