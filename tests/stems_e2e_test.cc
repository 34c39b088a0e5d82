// Stems from the binary: one file per sounding drum beside the mix, named
// after the mix and the drum's sample, adding up to the mix.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/mpg123_decoder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

std::string StereoConfig(int reverb) {
  std::string config = "kit=0\nformat=2\nstereo=1\n";
  for (const char* balance : {"-0.5", "0.3", "0.0", "1.0", "0.0", "-1.0", "0.0", "0.0", "0.0", "0.0"}) {
    config += std::string("=") + balance + "\n";
  }
  return config + "reverse=0\nreverb=" + std::to_string(reverb) + "\n";
}

std::vector<short> Samples(const std::string& path, int* channels = nullptr) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
  sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  if (channels) *channels = info.channels;
  return samples;
}

// Three drums with their own samples, drum 5 steering secondary windows.
std::string Pattern() {
  return KtbBuilder::NewLayout()
      .Sample(0, "Samples\\Kick Drum.wav")
      .Sample(2, "Samples\\snare.wav")
      .Sample(12, "Samples\\hat.wav")
      .Sample(8, "Samples\\steer.wav")
      .Secondary(4, 1)  // drum 5
      .Hits(0, {100, 600, 1100})
      .Hits(1, {350, 850})
      .Hits(6, {100, 225, 350, 475, 600})
      .Hits(4, {5000})
      .Build();
}

// The pattern's samples: other rates and channel counts among them.
void WriteKit(const ProgramFolder& folder) {
  folder.WriteFile("Samples/Kick Drum.wav", testing::WavBytes(testing::TestSignal(44100, 1, 9000, 1, 0.5)));
  folder.WriteFile("Samples/snare.wav", testing::WavBytes(testing::TestSignal(22050, 1, 4000, 2, 0.5)));
  folder.WriteFile("Samples/hat.wav", testing::WavBytes(testing::TestSignal(44100, 2, 3000, 3, 0.5)));
  folder.WriteFile("Samples/steer.wav", testing::WavBytes(testing::TestSignal(44100, 1, 3000, 4, 0.5)));
}

// As made, and scaled with the mix by --gain or --normalize.
TEST(StemsE2eTest, StemsSitBesideTheMixAndAddUpToIt) {
  for (const std::vector<std::string>& level :
       {std::vector<std::string>{}, {"--gain", "-7.5"}, {"--gain", "4"}, {"--normalize"}}) {
  SCOPED_TRACE(level.empty() ? "as made" : level[0]);
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", StereoConfig(0));
  WriteKit(folder);
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());
  std::vector<std::string> args = {"--stems"};
  args.insert(args.end(), level.begin(), level.end());
  args.insert(args.end(), {pattern, "2"});
  const ProgramRun run = folder.Run(args);
  ASSERT_EQ(run.exit_code, 0);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\nCreated\n([^\n]*)\\.wav\n\\.\\.hopefully\n\nStems:\n")))
      << run.out;
  const std::string mix = std::string(m[1]) + ".wav";
  const std::vector<std::string> stems = {std::string(m[1]) + "_drum01_Kick Drum.wav",
                                          std::string(m[1]) + "_drum02_snare.wav",
                                          std::string(m[1]) + "_drum07_hat.wav"};
  std::string listed;
  for (const std::string& stem : stems) listed += "\n" + stem;
  EXPECT_NE(run.out.find("\n\nStems:" + listed), std::string::npos) << run.out;
  EXPECT_NE(folder.Log().find("\n\nStems:" + listed), std::string::npos);

  int channels = 0;
  const std::vector<short> mixed = Samples(mix, &channels);
  ASSERT_EQ(channels, 2);
  std::vector<long> sum(mixed.size(), 0);
  for (const std::string& stem : stems) {
    int stem_channels = 0;
    const std::vector<short> s = Samples(stem, &stem_channels);
    ASSERT_EQ(s.size(), mixed.size()) << stem;
    EXPECT_EQ(stem_channels, 2);
    for (size_t i = 0; i < s.size(); ++i) sum[i] += s[i];
  }
  long worst = 0;
  for (size_t i = 0; i < mixed.size(); ++i) worst = std::max(worst, std::labs(sum[i] - mixed[i]));
  EXPECT_LE(worst, 2) << "the stems do not add up to the mix";  // each rounds by half a step
  // No stem for drum 5: it only opens windows. Nothing else was left.
  std::vector<std::string> files = folder.Files();
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.find("_drum") != std::string::npos; }),
            3);
  }
}

TEST(StemsE2eTest, Mp3StemsDecode) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", StereoConfig(1));  // reverb: the stems stay dry
  WriteKit(folder);
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());
  const ProgramRun run = folder.Run({"--stems", pattern, "1"});
  ASSERT_EQ(run.exit_code, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\n\nStems:\n([^\n]*)\n([^\n]*)\n([^\n]*)\n$"))) << run.out;
  for (int i = 1; i <= 3; ++i) {
    const std::string stem = m[i];
    EXPECT_TRUE(stem.ends_with(".mp3")) << stem;
    const std::string wav = folder.Path("decoded.wav");
    std::string error;
    ASSERT_TRUE(testing::DecodeWithMpg123(stem, wav, &error)) << error;
    int channels = 0;
    EXPECT_GT(Samples(wav, &channels).size(), 0u);
    EXPECT_EQ(channels, 2);
  }
}

// A stem that cannot be made is a warning, never listed as made; the mix
// and the other stems stand, and the status says an output asked for is
// missing.
TEST(StemsE2eTest, AStemThatCannotBeMadeIsAWarning) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", StereoConfig(0));
  WriteKit(folder);
  // The mix's name fits the file system's 255 bytes, and so do those of the
  // snare's and the hat's stems; "_drum01_Kick Drum" is too long by a byte.
  const std::string stem(218, 's');
  const std::string pattern = folder.WriteFile(stem + ".ktb", Pattern());
  const ProgramRun run = folder.Run({"--stems", pattern, "2"});
  ASSERT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("\nCreated\n" + folder.dir() + stem + "_"), std::string::npos) << run.out;
  const std::string log = folder.Log();
  EXPECT_NE(log.find("\nStems:\n" + folder.dir() + stem), std::string::npos) << log;
  EXPECT_NE(log.find("_drum02_snare.wav"), std::string::npos);
  EXPECT_EQ(log.find("_drum01_Kick Drum.wav\n"), std::string::npos);  // never listed as made
  EXPECT_NE(log.find("- Drum 1: its stem " + folder.dir() + stem), std::string::npos) << log;
  EXPECT_NE(log.find("could not be made: cannot create"), std::string::npos) << log;
  EXPECT_NE(log.find("File name too long"), std::string::npos) << log;
}

}  // namespace
}  // namespace tamboro
