// The built-in runner against the real sound tool: the same lines through
// both, the results compared sample by sample.

#include "render/builtin_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "audio/disk_work_dir.h"
#include "audio/clip.h"
#include "audio/memory_work_dir.h"
#include "platform/this_system.h"
#include "render/seconds_text.h"
#include "render/working_files.h"
#include "support/command_text.h"
#include "support/sound_files.h"
#include "support/require_tool.h"
#include "support/sox_process_runner.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::Pcm16;
using testing::ReadPcm16;
using testing::TestFolder;

// Each "{D}" becomes dir. The i += 2 plus the loop's increment skips all three characters. For
// example, "{D}a.aiff" with "/t/" becomes "/t/a.aiff".
std::string Expand(const std::string& line, const std::string& dir) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 3, "{D}") == 0) {
      out += dir;
      i += 2;
    } else {
      out += line[i];
    }
  }
  return out;
}

// The line with its operation, as the reference reads it.
Command Parsed(const std::string& line) {
  // The operation is filled in by the reference parser. A parse failure is reported as a test
  // failure, but the command is still returned.
  Command command{line, DeleteFile{}};
  std::string error;
  EXPECT_TRUE(testing::ParseCommandLine(line, &command.operation, &error)) << line << ": " << error;
  return command;
}

// The inputs every case starts from, in a program folder.
void WriteInputs(const std::string& dir) {
  ASSERT_TRUE(WritePcm16(dir + "a.aiff", testing::TestSignal(44100, 1, 66150, 1)));   // 1.5 s
  ASSERT_TRUE(WritePcm16(dir + "b.aiff", testing::TestSignal(44100, 1, 13230, 2)));   // 0.3 s
  ASSERT_TRUE(WritePcm16(dir + "s.wav", testing::TestSignal(48000, 2, 24000, 3)));    // 0.5 s stereo
  ASSERT_TRUE(WritePcm16(dir + "c.aiff", Pcm16{44100, 1, std::vector<int16_t>(88200, 0)}));  // 2 s silence
  // Used by MixThatClips, which sums this file with itself.
  ASSERT_TRUE(WritePcm16(dir + "loud.aiff", testing::TestSignal(44100, 1, 22050, 4, 0.95)));
}

// One comparison: the lines run in order, the file checked at the end, and the largest sample
// difference allowed.
struct Case {
  const char* name;
  std::vector<std::string> lines;
  const char* output;  // file name in the program folder
  int tolerance;       // 16-bit steps
};

class RunnerVersusSoxTest : public ::testing::TestWithParam<Case> {};

// Each runner works in its own folder holding identical inputs, and every line must succeed
// through both runners before the outputs are compared.
TEST_P(RunnerVersusSoxTest, SameSamples) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "the sound tool (sox) is the Linux tests' own";
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  const Case& c = GetParam();
  TestFolder ours_dir, sox_dir;
  WriteInputs(ours_dir.path());
  WriteInputs(sox_dir.path());

  // This work directory keeps working files in memory, which is why the output is persisted to
  // disk before it is read.
  MemoryWorkDir work_dir(ours_dir.path(), IsWorkingFileName);
  BuiltinRunner ours(work_dir);
  testing::SoxProcessRunner sox;
  for (const std::string& line : c.lines) {
    CommandResult a = ours.Run(Parsed(Expand(line, ours_dir.path())));
    CommandResult b = sox.Run(Parsed(Expand(line, sox_dir.path())));
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
  }
  const std::string ours_out = ours_dir.path() + c.output;
  std::string error;
  // Writes our in-memory output to its own path on disk so ReadPcm16 can read it like the
  // reference file.
  ASSERT_TRUE(work_dir.Persist(ours_out, ours_out, {}, nullptr, &error)) << error;
  const Pcm16 expected = ReadPcm16(sox_dir.path() + c.output);
  const Pcm16 actual = ReadPcm16(ours_out);
  // Makes sure the reference output was actually read before comparing format and samples.
  ASSERT_GT(expected.channels, 0);
  EXPECT_EQ(actual.rate, expected.rate);
  EXPECT_EQ(actual.channels, expected.channels);
  EXPECT_EQ(actual.frames(), expected.frames());
  const int diff = MaxDifference(actual, expected);
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, c.tolerance);
  // Records the measured difference in the test report, so a case's margin below its tolerance can
  // be seen.
  RecordProperty("max_difference", diff);
}

// In FoldedOntoALength, 70560 frames at 44100 Hz is 1.6 s, 35280 is 0.8 s and 17640 is 0.4 s. The
// sound is padded and cut to 1.6 s, its second half is mixed onto the first and cut to 0.8 s, and
// then the same is done again down to 0.4 s. PlaceHits places one hit forward at 0.25 s and one
// backwards ending at 1.5 s at half volume.
const Case kCases[] = {
    {"TrimFrom1ms", {"sox \"{D}a.aiff\" \"{D}clip2.aiff\" trim 0.001000"}, "clip2.aiff", 1},
    {"TrimFrom5ms", {"sox \"{D}a.aiff\" \"{D}clip2.aiff\" trim 0.005000"}, "clip2.aiff", 1},
    {"TrimFrom1234ms", {"sox \"{D}a.aiff\" \"{D}clip2.aiff\" trim 1.234000"}, "clip2.aiff", 1},
    {"TrimFromBeyondTheEnd", {"sox \"{D}a.aiff\" \"{D}clip2.aiff\" trim 2.000000"}, "clip2.aiff", 1},
    {"TrimFirst1234ms", {"sox \"{D}a.aiff\"   \"{D}clip1.aiff\" trim 0 1.234000"}, "clip1.aiff", 1},
    {"TrimFirstBeyondTheEnd", {"sox \"{D}a.aiff\"   \"{D}clip1.aiff\" trim 0 9.000000"}, "clip1.aiff", 1},
    {"TrimInFrames", {"sox \"{D}a.aiff\" \"{D}clip1.aiff\" trim 1200s 44100s"}, "clip1.aiff", 1},
    {"TrimInFramesAt48000", {"sox \"{D}s.wav\" \"{D}clip1.aiff\" trim 0 1201s"}, "clip1.aiff", 1},
    // A choke: the sound stops at a frame, the last ones before it ramped
    // down to silence.
    {"FadeInSeconds", {"sox \"{D}a.aiff\" \"{D}clip1.aiff\" fade t 0 0.500000 0.005000"}, "clip1.aiff", 1},
    {"FadeInFrames", {"sox \"{D}a.aiff\" \"{D}clip1.aiff\" fade t 0 30000s 220s"}, "clip1.aiff", 1},
    {"FadeStereo", {"sox \"{D}s.wav\" \"{D}clip1.aiff\" fade t 0 12000s 480s"}, "clip1.aiff", 1},
    {"FadePanned",
     {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan -0.25 fade t 0 40000s 3000s"}, "dtrack0.wav", 1},
    {"FadeOfAReversedMix",
     {"sox -m -v .5 \"{D}b.aiff\" -v 1 \"{D}a.aiff\" \"{D}clip3.aiff\" reverse fade t 0 60000s 7000s"},
     "clip3.aiff", 1},
    {"FadeOverSilence",
     {"sox \"{D}b.aiff\" \"{D}c.aiff\" \"{D}dtrack0.aiff\" fade t 0 20000s 10000s"}, "dtrack0.aiff", 1},
    // Measured: a stop past the end pads with silence up to it.
    {"FadeStopPastTheEnd", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 14000s 1500s"}, "clip1.aiff", 1},
    {"FadeLongerThanTheClip", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 20000s 15000s"}, "clip1.aiff", 1},
    // Measured: a fade longer than its stop is none, and a stop of 0 is the end.
    {"FadeLongerThanItsStop", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 1000s 1001s"}, "clip1.aiff", 1},
    {"FadeAsLongAsItsStop", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 1000s 1000s"}, "clip1.aiff", 1},
    {"FadeToTheEnd", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 0 441s"}, "clip1.aiff", 1},
    {"FadeToTheEndLongerThanTheClip", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 0s 20000s"}, "clip1.aiff", 1},
    {"FadeOfNothing", {"sox \"{D}b.aiff\" \"{D}clip1.aiff\" fade t 0 5000s 0"}, "clip1.aiff", 1},
    // The mix made a given length, and its repeats and folds (final.wav in
    // place, shape<n>.wav the scratch).
    {"PadBeforeAndAfter", {"sox \"{D}b.aiff\" \"{D}final.wav\" pad 1000s 0.250000"}, "final.wav", 1},
    {"PadStereo", {"sox \"{D}s.wav\" \"{D}final.wav\" pad 0 1201s"}, "final.wav", 1},
    {"PadThenCutToALength",
     {"copy \"{D}a.aiff\" \"{D}final.wav\"", "sox \"{D}final.wav\" \"{D}final.wav\" pad 0 50000s trim 0 50000s"},
     "final.wav", 1},
    {"PadPastTheSoundThenCut",
     {"copy \"{D}b.aiff\" \"{D}final.wav\"", "sox \"{D}final.wav\" \"{D}final.wav\" pad 0 50000s trim 0 50000s"},
     "final.wav", 1},
    {"RepeatedWithTheTailOverlapping",
     {"copy \"{D}a.aiff\" \"{D}final.wav\"",
      "sox \"{D}final.wav\" \"{D}shape1.wav\" pad 30000s 0s",
      "sox \"{D}final.wav\" \"{D}shape2.wav\" pad 60000s 0s",
      "sox -m -v 1 \"{D}final.wav\" -v 1 \"{D}shape1.wav\" -v 1 \"{D}shape2.wav\" \"{D}final.wav\""},
     "final.wav", 1},
    // 1.5 s folded twice onto 0.4 s: what rings past the length sums into the start.
    {"FoldedOntoALength",
     {"copy \"{D}a.aiff\" \"{D}final.wav\"",
      "sox \"{D}final.wav\" \"{D}final.wav\" pad 0 70560s trim 0 70560s",
      "sox \"{D}final.wav\" \"{D}shape1.wav\" trim 35280s",
      "sox -m -v 1 \"{D}final.wav\" -v 1 \"{D}shape1.wav\" \"{D}final.wav\" trim 0 35280s",
      "sox \"{D}final.wav\" \"{D}shape1.wav\" trim 17640s",
      "sox -m -v 1 \"{D}final.wav\" -v 1 \"{D}shape1.wav\" \"{D}final.wav\" trim 0 17640s",
      "del \"{D}shape1.wav\""},
     "final.wav", 2},
    {"Join", {"sox \"{D}a.aiff\" \"{D}b.aiff\"   \"{D}dtrack0.aiff\""}, "dtrack0.aiff", 1},
    {"JoinOntoItself",
     {"copy \"{D}c.aiff\" \"{D}dtrack.aiff\"",
      "sox.exe \"{D}b.aiff\"  \"{D}dtrack.aiff\" \"{D}dtrack.aiff\""},
     "dtrack.aiff", 1},
    {"MixFactors1And0", {"sox -m -v 1 \"{D}b.aiff\" -v 0 \"{D}a.aiff\"   \"{D}clip3.aiff\""}, "clip3.aiff", 1},
    {"MixFactorsHalfAnd1", {"sox -m -v .5 \"{D}b.aiff\" -v 1 \"{D}a.aiff\"  \"{D}clip1.aiff\""}, "clip1.aiff", 1},
    {"MixFactors60", {"sox -m -v .60 \"{D}a.aiff\" -v .60 \"{D}b.aiff\" \"{D}final.wav\""}, "final.wav", 1},
    {"MixThatClips", {"sox -m -v 1 \"{D}loud.aiff\" -v 1 \"{D}loud.aiff\" \"{D}final.wav\""}, "final.wav", 1},
    {"Reverse", {"sox \"{D}a.aiff\" \"{D}temp.aiff\" reverse"}, "temp.aiff", 1},
    {"Volume", {"sox -v .7 \"{D}a.aiff\" \"{D}dtrack0.wav\""}, "dtrack0.wav", 1},
    // Measured: within 1 step but for the first two frames (6 steps), where
    // the two resamplers start the filter differently.
    {"ToMono44100", {"sox  \"{D}s.wav\" -c 1 -r 44100 \"{D}drum0.aiff\""}, "drum0.aiff", 6},
    {"PanLeft", {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan -1"}, "dtrack0.wav", 1},
    {"PanQuarterLeft", {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan -0.25"}, "dtrack0.wav", 1},
    {"PanCentre", {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan 0.0"}, "dtrack0.wav", 1},
    {"PanRight", {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan 1"}, "dtrack0.wav", 1},
    {"ReverbMono", {"sox \"{D}a.aiff\" \"{D}final.wav\" reverb 60 50 100 100"}, "final.wav", 4},
    {"ReverbMonoMix",
     {"sox -m -v .60 \"{D}a.aiff\" -v .60 \"{D}b.aiff\" \"{D}final.wav\" reverb 60 50 100 100"},
     "final.wav", 4},
    {"ReverbStereoMix",
     {"sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan -0.5",
      "sox \"{D}b.aiff\" -c 2 \"{D}dtrack1.wav\" pan 0.5",
      "sox -m -v .60 \"{D}dtrack0.wav\" -v .60 \"{D}dtrack1.wav\" \"{D}final.wav\" reverb 60 50 100 100"},
     "final.wav", 4},
    // Two hits by the normal sequence, one at time zero, one backwards.
    {"PlaceHits",
     {"copy \"{D}c.aiff\" \"{D}dtrack.aiff\"",
      "copy \"{D}dtrack.aiff\" \"{D}dtrack0.aiff\"",
      "sox  \"{D}b.aiff\" -c 1 -r 44100 \"{D}drum0.aiff\"",
      "copy \"{D}dtrack0.aiff\" \"{D}temp.aiff\"",
      "sox -m -v 1 \"{D}drum0.aiff\" -v 0 \"{D}temp.aiff\"   \"{D}dtrack0.aiff\"",
      "del \"{D}temp.aiff\"",
      "sox \"{D}dtrack0.aiff\" \"{D}clip2.aiff\" trim 0.250000",
      "sox \"{D}dtrack0.aiff\"   \"{D}clip1.aiff\" trim 0 0.250000",
      "sox -m -v 1 \"{D}drum0.aiff\" -v 0 \"{D}clip2.aiff\"   \"{D}clip3.aiff\"",
      "sox \"{D}clip1.aiff\" \"{D}clip3.aiff\"   \"{D}dtrack0.aiff\"",
      "sox \"{D}dtrack0.aiff\" \"{D}clip2.aiff\" trim 1.500000",
      "sox \"{D}dtrack0.aiff\"   \"{D}clip1.aiff\" trim 0 1.500000",
      "sox \"{D}clip1.aiff\" \"{D}temp.aiff\" reverse",
      "sox -m -v .5 \"{D}drum0.aiff\" -v 1 \"{D}temp.aiff\"  \"{D}clip1.aiff\"",
      "sox \"{D}clip1.aiff\" \"{D}temp.aiff\" reverse",
      "sox -v 1 \"{D}temp.aiff\" \"{D}clip2.aiff\" \"{D}dtrack0.aiff\""},
     "dtrack0.aiff", 1},
};

// Each instance is named after its case, so a failure names the line set that differed.
INSTANTIATE_TEST_SUITE_P(Lines, RunnerVersusSoxTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamboro

namespace tamboro {
namespace {

using testing::Pcm16;
using testing::TestFolder;

// Every test gets a fresh folder holding the standard inputs, with the runner working on an
// in-memory work directory over that folder.
class BuiltinRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteInputs(dir_.path()); }
  std::string Line(const std::string& pattern) const { return Expand(pattern, dir_.path()); }
  CommandResult Run(const std::string& pattern) { return runner_.Run(Parsed(Line(pattern))); }
  // Reads through the work directory, so in-memory working files and real files both count. A file
  // that cannot be opened yields its error in angle brackets, which then makes comparisons fail.
  std::string Bytes(const std::string& name) const {
    std::string error;
    auto reader = work_dir_.OpenRead(dir_.path() + name, &error);
    if (!reader) return "<" + error + ">";
    std::string bytes(reader->Size(), '\0');
    bytes.resize(reader->Read(bytes.data(), bytes.size()));
    return bytes;
  }

  // Declared before work_dir_ and runner_, and members initialise in declaration order; work_dir_
  // needs dir_'s path and runner_ needs work_dir_.
  TestFolder dir_;
  MemoryWorkDir work_dir_{dir_.path(), IsWorkingFileName};
  BuiltinRunner runner_{work_dir_};
};

// A failing step says why, naming its files, and leaves its output alone.
TEST_F(BuiltinRunnerTest, FailedStepLeavesItsOutputAndSaysWhy) {
  // The output every failing case aims at; its bytes must survive each failure unchanged.
  ASSERT_TRUE(Run("copy \"{D}b.aiff\" \"{D}dtrack0.aiff\"").ok);
  const std::string before = Bytes("dtrack0.aiff");
  struct Failing {
    const char* line;
    const char* reason;  // a part of the message
  } cases[] = {
      {"sox \"{D}missing.aiff\" \"{D}dtrack0.aiff\"", "missing.aiff"},
      {"sox \"{D}clip1.aiff\" \"{D}dtrack0.aiff\"", "clip1.aiff"},  // working file never made
      {"sox \"{D}a.aiff\" \"{D}s.wav\" \"{D}dtrack0.aiff\"", "48000 Hz"},
      {"sox -m \"{D}a.aiff\" \"{D}s.wav\" \"{D}dtrack0.aiff\"", "cannot mix"},
      {"sox \"{D}a.aiff\" \"{D}dtrack0.aiff\" pan 0.5", "two output channels"},
      {"sox \"{D}a.aiff\" \"{D}dtrack0.xyz\"", "audio type"},
      {"copy \"{D}missing.aiff\" \"{D}dtrack0.aiff\"", "missing.aiff"},
      {"copy \"{D}dtrack0.aiff\" \"{D}dtrack0.aiff\"", "onto itself"},
  };
  // Each failure must fail, name its cause somewhere in the message, and leave dtrack0.aiff byte
  // for byte as it was.
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandResult r = Run(c.line);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(Bytes("dtrack0.aiff"), before);
  }
}

// Steps run at once make what each makes alone, in their own order, the
// largest input first or not; a failing one fails in its place only.
TEST_F(BuiltinRunnerTest, StepsRunAtOnceMakeWhatTheyMakeOneByOne) {
  // Chosen to reach several paths. kit0 is a single stereo file resampled to mono, kit1 is
  // missing, kit2 has a trim and so takes the general path, and kit3 changes rate with a volume of
  // 2.
  const std::vector<std::string> lines = {
      "sox -v 0.5 \"{D}s.wav\" -c 1 -r 44100 \"{D}kit0.aiff\"",
      "sox \"{D}missing.wav\" -c 1 -r 44100 \"{D}kit1.aiff\"",
      "sox \"{D}a.aiff\" -c 1 -r 44100 \"{D}kit2.aiff\" trim 100s 2000s",
      "sox -v 2 \"{D}s.wav\" -c 1 -r 22050 \"{D}kit3.aiff\"",
  };
  std::vector<Command> commands;
  for (const std::string& line : lines) commands.push_back(Parsed(Expand(line, dir_.path())));
  // An all-sound batch, so the threaded path runs wherever there are at least two cores.
  const std::vector<CommandResult> together = runner_.RunEach(commands);
  ASSERT_EQ(together.size(), commands.size());
  std::vector<std::string> made;
  // The batch's outputs are kept before each is deleted and made again alone.
  for (int n : {0, 2, 3}) made.push_back(Bytes("kit" + std::to_string(n) + ".aiff"));
  EXPECT_FALSE(together[1].ok);
  EXPECT_NE(together[1].error.find("missing.wav"), std::string::npos) << together[1].error;
  size_t at = 0;
  for (int n : {0, 2, 3}) {
    SCOPED_TRACE(lines[n]);
    ASSERT_TRUE(together[n].ok) << together[n].error;
    const std::string file = "kit" + std::to_string(n) + ".aiff";
    // Deleted first, so the lone run makes the file anew rather than meeting one already there.
    ASSERT_TRUE(Run("del \"{D}" + file + "\"").ok);
    const CommandResult alone = runner_.Run(commands[n]);
    ASSERT_TRUE(alone.ok) << alone.error;
    EXPECT_EQ(alone.frames, together[n].frames);
    // The lone run must match the batch in frame count and byte for byte.
    EXPECT_EQ(Bytes(file), made[at++]);
  }
}

// The reference reads lines as the sound tool would, and refuses what the
// plan never writes rather than guess.
TEST(CommandTextTest, RefusesLinesThePlanNeverWrites) {
  // Each line must be refused by the reference parser with a message containing the given
  // fragment.
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"sox \"a.aiff\" \"b.aiff\" gain 3", "\"gain\" is not supported"},
      {"sox \"a.aiff\" \"b.aiff\" reverse gain 3", "unexpected \"gain\""},
      {"sox \"a.aiff\" \"b.aiff\" trim -1", "trim"},
      {"sox \"a.aiff\" \"b.aiff\" trim 1.5s", "trim"},
      {"sox \"a.aiff\" \"b.aiff\" fade 0 1200s 220s", "fade takes"},
      {"sox \"a.aiff\" \"b.aiff\" fade q 0 1200s 220s", "fade takes"},
      {"sox \"a.aiff\" \"b.aiff\" fade t 10s 1200s 220s", "fade takes"},
      {"sox \"a.aiff\" \"b.aiff\" fade t 0 1200s", "fade takes"},
      {"sox \"a.aiff\" \"b.aiff\" fade t 0 1200s reverse", "fade takes"},
      {"sox \"a.aiff\" \"b.aiff\" fade t 0 1200s 220s 5", "unexpected \"5\""},
      {"sox \"a.aiff\" \"b.aiff\" pad 1200s", "pad takes"},
      {"sox \"a.aiff\" \"b.aiff\" pad 1200s@3 0", "pad takes"},
      {"sox \"a.aiff\" \"b.aiff\" pad 0 10 20", "unexpected \"20\""},
      {"sox -v x \"a.aiff\" \"b.aiff\"", "-v needs a number"},
      {"sox \"a.aiff\" -c 3 \"b.aiff\"", "-c takes 1 or 2"},
      {"sox -G \"a.aiff\" \"b.aiff\"", "unknown option -G"},
      {"sox \"a.aiff\" -v .5 \"b.aiff\"", "before the output"},
      {"sox \"b.aiff\"", "an input and an output"},
      {"sox \"a.aiff \"b.aiff\"", "quote is not closed"},
      {"format \"b.aiff\"", "unknown command"},
      {"del \"a.aiff\" \"b.aiff\"", "unknown command \"del\""},
  };
  for (const auto& c : cases) {
    Operation op;
    std::string error;
    EXPECT_FALSE(testing::ParseCommandLine(c.line, &op, &error)) << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
  }
}

// A fade a stage builds reads back as the same fade, and a line that
// says another stop does not.
TEST(CommandTextTest, FadeLineSaysWhatItsOperationDoes) {
  // Built as a stage would build it, with a stop of 1200 frames and a 0.005 s fade. The matching
  // line passes, while a different stop or a different effect must not.
  SoundRun run;
  run.inputs = {{"a.aiff", std::nullopt}};
  run.output = "b.aiff";
  run.effects = {FadeEffect{{FramesText(1200)}, {"0.005000"}}};
  Command command{"sox \"a.aiff\" \"b.aiff\" fade t 0 1200s 0.005000", run};
  std::string difference;
  EXPECT_TRUE(testing::LineMatchesOperation(command, &difference)) << difference;
  command.line = "sox \"a.aiff\" \"b.aiff\" fade t 0 1201s 0.005000";
  EXPECT_FALSE(testing::LineMatchesOperation(command, &difference));
  command.line = "sox \"a.aiff\" \"b.aiff\" trim 0 1200s";
  EXPECT_FALSE(testing::LineMatchesOperation(command, &difference));
}

// Running out of memory names what was being made.
TEST_F(BuiltinRunnerTest, OutOfMemoryNamesTheFileBeingMade) {
  // Every file operation throws bad_alloc, so the error can only come from Run's out-of-memory
  // handler.
  class NoMemory : public WorkDir {
   public:
    bool Exists(const std::string&) const override { return true; }
    std::unique_ptr<ByteReader> OpenRead(const std::string&, std::string*) const override {
      throw std::bad_alloc();
    }
    bool Persist(const std::string&, const std::string&, const FileEncoding&, int64_t*, std::string*) override {
      throw std::bad_alloc();
    }
    bool ReadClip(const std::string&, Clip*, std::string*) override { throw std::bad_alloc(); }
    bool WriteClip(const std::string&, const Clip&, const FileEncoding&, int64_t*, std::string*,
                   const OnNameTaken&) override {
      throw std::bad_alloc();
    }
    bool Copy(const std::string&, const std::string&, std::string*) override {
      throw std::bad_alloc();
    }
    bool Remove(const std::string&, std::string*) override { throw std::bad_alloc(); }
  } no_memory;
  BuiltinRunner runner(no_memory);
  // The reported name must be the step's output, not its input.
  const CommandResult r = runner.Run(Parsed("sox \"/p/a.aiff\" \"/p/dtrack6.aiff\" reverse"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("out of memory while making \"/p/dtrack6.aiff\""), std::string::npos)
      << r.error;
}

// Each pan text without a number must produce exactly the bytes of pan 0.0.
TEST_F(BuiltinRunnerTest, PanTextWithoutANumberCentres) {
  ASSERT_TRUE(Run("sox \"{D}a.aiff\" -c 2 \"{D}dtrack0.wav\" pan 0.0").ok);
  const std::string centre = Bytes("dtrack0.wav");
  for (const char* text : {"-", ".", "-.", "abc"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(Run(std::string("sox \"{D}a.aiff\" -c 2 \"{D}dtrack1.wav\" pan ") + text).ok);
    EXPECT_EQ(Bytes("dtrack1.wav"), centre);
  }
}

// A working file lives only in memory and counts in file_count until it is deleted. Deleting it
// again, or deleting a name never made, still succeeds, while deleting a real file removes it from
// disk.
TEST_F(BuiltinRunnerTest, DelFreesWorkingFilesAndIgnoresAbsentOnes) {
  ASSERT_TRUE(Run("copy \"{D}a.aiff\" \"{D}temp.aiff\"").ok);
  EXPECT_TRUE(work_dir_.Exists(dir_.path() + "temp.aiff"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "temp.aiff"));  // memory only
  EXPECT_EQ(work_dir_.file_count(), 1u);
  EXPECT_TRUE(Run("del \"{D}temp.aiff\"").ok);
  EXPECT_EQ(work_dir_.file_count(), 0u);
  EXPECT_TRUE(Run("del \"{D}temp.aiff\"").ok);
  EXPECT_TRUE(Run("del \"{D}never.wav\"").ok);
  // A real file is removed from disk.
  EXPECT_TRUE(Run("del \"{D}b.aiff\"").ok);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "b.aiff"));
}

// The file holds bytes that do not form a readable sound; the failure must name the file and make
// no output.
TEST_F(BuiltinRunnerTest, UnreadableSampleIsNamed) {
  const std::string junk = dir_.path() + "junk.wav";
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("RIFF\x10\0\0\0WAVEfmt not really", f);
  std::fclose(f);
  const CommandResult r = Run("sox  \"{D}junk.wav\" -c 1 -r 44100 \"{D}drum0.aiff\"");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("junk.wav"), std::string::npos) << r.error;
  EXPECT_FALSE(work_dir_.Exists(dir_.path() + "drum0.aiff"));
}

}  // namespace
}  // namespace tamboro
