// What a call asks for, from the outside: the status it ends with, the
// settings given per run, arguments after the pattern that the original
// forms cannot mean, and several patterns described rather than converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// WAV, mono, no effects: what each option below turns around.
std::string Config(const std::string& reverse = "0", const std::string& reverb = "0") {
  std::string config = "kit=0\nformat=2\nstereo=0\n";
  for (int drum = 1; drum <= 10; ++drum) config += std::to_string(drum) + "=0.0\n";
  return config + "reverse=" + reverse + "\nreverb=" + reverb + "\n";
}

std::string Pattern() { return KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100, 600}).Build(); }

// The outputs a run left in the folder, by their ending.
std::vector<std::string> Made(const ProgramFolder& folder, const std::string& ending) {
  std::vector<std::string> made;
  for (const std::string& file : folder.Files()) {
    if (file.ends_with(ending)) made.push_back(file);
  }
  return made;
}

class RequestE2eTest : public ::testing::Test {
 protected:
  RequestE2eTest() {
    folder_.WriteFile("tamboro.cfg", Config());
    folder_.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    pattern_ = folder_.WriteFile("song.ktb", Pattern());
  }
  ProgramFolder folder_;
  std::string pattern_;
};

// A script can tell: 0 when the output was made, 1 when it was not.
TEST_F(RequestE2eTest, TheStatusSaysWhetherEveryOutputWasMade) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-q", "@", "wav"}, 0},
      {{"--json", "@"}, 0},
      {{"-h"}, 0},
      {{"-V"}, 0},
      {{"-q", "@", "7"}, 1},                        // an unknown format: nothing delivered
      {{"-q", "--plot", "/nonexistent/x.svg", "@", "2"}, 1},  // the audio, but not the picture
      {{"-q", "missing.ktb"}, 1},
      {{}, 1},                                      // the usage screen
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "@") arg = pattern_;
    }
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    const ProgramRun run = folder_.Run(args, "\n");
    EXPECT_EQ(run.exit_code, c.status) << run.out << run.err;
  }
}

// Each option over the configuration file's setting, said in the log.
TEST_F(RequestE2eTest, SettingsPerRunOverrideTheConfigurationAndTheLogSaysThem) {
  folder_.WriteFile("other.cfg", Config("0", "1"));  // reverb on
  const ProgramRun run = folder_.Run({"-q", "--format", "flac", "--stereo", "--reverse", "--no-reverb",
                                      "--config", folder_.Path("other.cfg"), pattern_});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  ASSERT_EQ(Made(folder_, ".flac").size(), 1u);
  ASSERT_TRUE(testing::RequireTool("soxi", "sox"));
  std::string error;
  EXPECT_TRUE(testing::RunProgram({testing::FindOnPath("soxi"), folder_.Path(Made(folder_, ".flac")[0])}, &error))
      << error;
  const std::string log = folder_.Log();
  for (const char* line : {"Config file: " , "Format FLAC (--format flac)\n", "Stereo Enabled (--stereo)\n",
                           "Reverse Enabled (--reverse)\n", "Reverb Disabled (--no-reverb)\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;
  }
  // The file's own lines stay, before the options' word.
  EXPECT_LT(log.find("Reverb Enabled\n"), log.find("Reverb Disabled (--no-reverb)"));
}

// A batch is no longer held to the configuration's format.
TEST_F(RequestE2eTest, SeveralPatternsTakeTheFormatOption) {
  const std::string other = folder_.WriteFile("other.ktb", Pattern());
  const ProgramRun run = folder_.Run({"--format", "aiff", "-j", "1", pattern_, other});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(Made(folder_, ".aiff").size(), 2u) << run.out;
  EXPECT_TRUE(Made(folder_, ".wav").size() == 1u && Made(folder_, ".wav")[0] == "Samples/kick.wav");
}

// What the original forms cannot mean stops at the usage screen with the
// reason; nothing is rendered.
TEST_F(RequestE2eTest, ArgumentsAfterThePatternThatCannotBeMeantStopAtTheUsage) {
  const std::string other = folder_.WriteFile("b.ktb", Pattern());
  const struct {
    std::vector<std::string> after;
    std::string reason;
  } cases[] = {
      {{"wav", "--stems"}, "options go before the pattern: --stems"},
      {{"--stems"}, "options go before the pattern: --stems"},
      {{"2", "-q"}, "options go before the pattern: -q"},
      {{other, "wav"}, "several patterns take nothing after them (a format goes before them, as --format): " + other},
      {{"wav", other}, "several patterns take nothing after them (a format goes before them, as --format): " + other},
      {{"2", "PS3"}, "Drumtype \"PS3\" is neither 0 (360) nor 1 (PS2/PS3)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {pattern_};
    args.insert(args.end(), c.after.begin(), c.after.end());
    SCOPED_TRACE(c.reason);
    const ProgramRun run = folder_.Run(args, "\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("<Press Enter to exit>\n" + c.reason + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Beginning Construction"), std::string::npos);
    EXPECT_TRUE(folder_.Log().ends_with("\n" + c.reason + "\n")) << folder_.Log();
    EXPECT_TRUE(Made(folder_, ".wav").size() == 1u) << "only the sample";
  }
  // A negative number is a format, as it has always been (and an unknown one).
  const ProgramRun negative = folder_.Run({"-q", pattern_, "-1"});
  EXPECT_NE(negative.err.find("unknown output format -1"), std::string::npos) << negative.err;
}

TEST_F(RequestE2eTest, TwoAnswersToOneQuestionAreAMistake) {
  const ProgramRun run = folder_.Run({"--format", "wav", pattern_, "3"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "tamboro: option --format wav and the format \"3\" after the pattern cannot go together: choose "
            "one\nTry 'tamboro --help'.\n");
  const ProgramRun bad = folder_.Run({"--format", "7", pattern_});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("option --format takes 0 to 5 or mp3, wav, aiff, flac, ogg, not \"7\""), std::string::npos)
      << bad.err;
}

// A look at several patterns describes each and converts none.
TEST_F(RequestE2eTest, SeveralPatternsAreDescribedNotConverted) {
  const std::string other = folder_.WriteFile("other.ktb", Pattern());
  folder_.WriteFile("pictures/.keep", "");
  const ProgramRun json =
      folder_.Run({"--json", "--plot", "unused.svg", "-o", folder_.Path("pictures"), pattern_, other});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  ASSERT_TRUE(testing::RequireTool("python3", "python3"));
  const std::string check = folder_.WriteFile("check.py",
                                              "import json, sys\n"
                                              "data = json.load(sys.stdin)\n"
                                              "assert [d['pattern'] for d in data] == sys.argv[1:], data\n");
  folder_.WriteFile("out.json", json.out);
  std::string error;
  EXPECT_TRUE(testing::RunProgram({"/bin/sh", "-c", "python3 \"$0\" \"$1\" \"$2\" < \"$3\"", check, pattern_, other,
                                   folder_.Path("out.json")},
                                  &error))
      << error << json.out;
  EXPECT_TRUE(folder_.Exists("pictures/song.svg"));
  EXPECT_TRUE(folder_.Exists("pictures/other.svg"));
  EXPECT_TRUE(Made(folder_, ".mp3").empty() && Made(folder_, ".wav").size() == 1u) << "nothing converted";
  EXPECT_FALSE(folder_.Exists("ktblog-song.txt"));

  const ProgramRun text = folder_.Run({"--info", pattern_, other});
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find("Pattern: " + pattern_ + "\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nPattern: " + other + "\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace tamboro
