/*
 * Tests DeliverOutput through fakes that record what it does: RecordingRunner keeps each command
 * line, ListedWorkDir answers existence from a set and records each mix kept, FakeEncoder records
 * MP3 calls, and SteppingClock hands out fixed times. SetUp builds a request whose mix was made
 * and puts "/prog/final.wav" in the folder. Deliver then loads the menu answer, runs DeliverOutput
 * and checks each recorded line against its operation. Fixture members outlive a test's loop
 * iterations, so looping tests call SetUp and replace the runner, work dir, encoder and clock
 * before each case.
 */
#include "render/deliver.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <set>
#include <sstream>

#include "audio/clip.h"
#include "audio/disk_work_dir.h"
#include "audio/work_dir.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "output/audio_tags.h"
#include "output/mp3_encoder.h"
#include "render/output_names.h"
#include "platform/clock.h"
#include "support/captured_text.h"
#include "support/command_text.h"
#include "support/environment_setting.h"
#include "support/recording_runner.h"
#include "settings/output_format.h"
#include "support/screen_model.h"
#include "support/sound_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::RecordingRunner;

// 2008-03-15 14:05:09 UTC.
constexpr std::time_t kStart = 1205589909;

// Only Exists and Persist serve delivery here; every other call fails with "not used by delivery",
// so an unexpected call shows up as a failed step.
class ListedWorkDir : public WorkDir {
 public:
  // The answer comes only from files, so a failure case models a missing mix by leaving
  // "/prog/final.wav" out.
  bool Exists(const std::string& path) const override { return files.count(path) > 0; }
  std::unique_ptr<ByteReader> OpenRead(const std::string&, std::string* error) const override {
    *error = "not readable here";
    return nullptr;
  }
  // Records "path" when a file is kept under its own name and "path -> to" when it moves. A
  // non-empty persist_error makes the keep fail with that message. Tests count the entries to see
  // whether the mix was kept.
  bool Persist(const std::string& path, const std::string& to, const FileEncoding&, int64_t*,
               std::string* error) override {
    persisted.push_back(path == to ? path : path + " -> " + to);
    if (!persist_error.empty()) *error = persist_error;
    return persist_error.empty();
  }
  bool ReadClip(const std::string&, Clip*, std::string* error) override { return No(error); }
  bool WriteClip(const std::string&, const Clip&, const FileEncoding&, int64_t*, std::string* error,
                 const OnNameTaken&) override {
    return No(error);
  }
  bool Copy(const std::string&, const std::string&, std::string* error) override { return No(error); }
  bool Remove(const std::string&, std::string* error) override { return No(error); }
  static bool No(std::string* error) {
    *error = "not used by delivery";
    return false;
  }
  std::set<std::string> files;
  std::vector<std::string> persisted;
  std::string persist_error;
};

// Hands out its times in order. The last one repeats, so extra reads never run dry.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::deque<std::time_t> times) : times_(std::move(times)) {}
  std::time_t Now() override {
    std::time_t t = times_.front();
    // The last time is never popped, so front() always has an element.
    if (times_.size() > 1) times_.pop_front();
    return t;
  }

 private:
  std::deque<std::time_t> times_;
};

// Records each call as "wav -> mp3 stereo n" and returns whatever result holds. The tests expect a
// default-constructed Mp3Result to deliver.
class FakeEncoder : public Mp3Encoder {
 public:
  Mp3Result Encode(const std::string& wav, const std::string& mp3, uint8_t stereo,
                   const OnNameTaken&) override {
    calls.push_back(wav + " -> " + mp3 + " stereo " + std::to_string(stereo));
    return result;
  }
  std::vector<std::string> calls;
  Mp3Result result;
};

class DeliverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseTimeZone("UTC");
    work_dir.files.insert("/prog/final.wav");
    request.program_dir = "/prog/";
    request.output_base = "/songs/beat1";
    request.start_time = kStart;
    request.stereo = 1;
    request.mix_made = true;
  }

  // Builds a fresh request like SetUp's, but with the given format and mix flag. Looping tests
  // assign it because DeliverOutput rewrites output_base to the full output name.
  DeliveryRequest Request(int format, bool mix_made = true) const {
    DeliveryRequest r;
    r.program_dir = "/prog/";
    r.output_base = "/songs/beat1";
    r.output_format = format;
    r.stereo = 1;
    r.start_time = kStart;
    r.mix_made = mix_made;
    return r;
  }

  bool Deliver(std::string answer = "") {
    // An empty answer leaves the input empty; the menu then falls back to MP3.
    input.str(answer);
    RenderEnv env{runner, work_dir, screen, log, clock, input, encoder};
    result = DeliverOutput(request, env);
    // When check_lines is false, the loop runs over an empty temporary and no line is read back.
    for (const Command& command : check_lines ? runner.commands() : std::vector<Command>{}) {
      std::string difference;
      EXPECT_TRUE(testing::LineMatchesOperation(command, &difference)) << difference;
    }
    return result.delivered;
  }

  RecordingRunner runner;
  ListedWorkDir work_dir;
  testing::CollectingConsole console;
  Screen screen{console, false};
  std::ostringstream log;
  // With these times the closing lines say "Finished on Sat Mar 15 14:05:46 2008" (kStart + 37)
  // and "Operations took 37 seconds".
  SteppingClock clock{{kStart + 20, kStart + 37}};
  std::istringstream input;
  FakeEncoder encoder;
  DeliveryRequest request;
  DeliveryResult result;
  bool check_lines = true;  // a line can be read back only when no path holds a quote
};

// The suffix reads _MM-DD-YY_hh.mmAM/PM on a twelve-hour clock. 00:30 gives "12.30AM" and 12:30
// gives "12.30PM".
TEST(OutputSuffixTest, TwelveHourClockInLocalTime) {
  testing::UseTimeZone("UTC");
  struct Case {
    std::time_t t;
    const char* suffix;
  } cases[] = {
      {kStart, "_03-15-08_02.05PM"},
      {1205541000, "_03-15-08_12.30AM"},   // 00:30
      {1205584200, "_03-15-08_12.30PM"},   // 12:30
      {1230767999, "_12-31-08_11.59PM"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputSuffix(c.t), c.suffix) << c.t;

  // EST5 is five hours behind UTC, so 14:05 UTC becomes 09.05AM. The zone goes back to UTC
  // afterwards so later tests see the time they expect.
  testing::UseTimeZone("EST5");  // local time, not UTC
  EXPECT_EQ(OutputSuffix(kStart), "_03-15-08_09.05AM");
  testing::UseTimeZone("UTC");
}

// The name is the base, the suffix of start_time and ".wav". The sox line writes it from the mix,
// then the mix is deleted.
TEST_F(DeliverTest, WavSuccessWritesExactLinesAndClosingText) {
  request.output_format = 2;
  EXPECT_TRUE(Deliver());
  const std::string name = "/songs/beat1_03-15-08_02.05PM.wav";
  EXPECT_EQ(request.output_base, name);
  EXPECT_EQ(runner.lines(), (std::vector<std::string>{
                                "sox \"/prog/final.wav\" \"" + name + "\"",
                                "del \"/prog/final.wav\"",
                            }));
  // The mix was converted and deleted, so nothing was kept.
  EXPECT_TRUE(work_dir.persisted.empty());
  EXPECT_EQ(log.str(), "\nCreated\n" + name +
                           "\n..hopefully\n"
                           "Finished on Sat Mar 15 14:05:46 2008\n"
                           "\n"
                           "Operations took 37 seconds");
  EXPECT_NE(console.text().find("\nCreated\n" + name + "\n..hopefully"), std::string::npos);
  // The console ends at "..hopefully"; the finish time and elapsed figure go only to the log.
  // Since the format was set, no menu appeared.
  EXPECT_EQ(console.text().substr(console.text().size() - 11), "..hopefully");
  EXPECT_EQ(console.text().find("Please Make a selection"), std::string::npos);
}

TEST_F(DeliverTest, AiffLineHasThreeBlanksBetweenNames) {
  request.output_format = 3;
  EXPECT_TRUE(Deliver());
  EXPECT_EQ(runner.lines().at(0),
            "sox \"/prog/final.wav\"   \"/songs/beat1_03-15-08_02.05PM.aiff\"");
  EXPECT_EQ(runner.lines().at(1), "del \"/prog/final.wav\"");
}

TEST_F(DeliverTest, FlacAndOggLinesHaveOneBlankBetweenNames) {
  // SetUp runs again to restore the fixture, and a new runner drops the previous case's lines.
  for (const auto& [format, extension] : {std::pair{4, ".flac"}, std::pair{5, ".ogg"}}) {
    SetUp();
    runner = RecordingRunner();
    request = Request(format);
    EXPECT_TRUE(Deliver()) << extension;
    const std::string name = std::string("/songs/beat1_03-15-08_02.05PM") + extension;
    EXPECT_EQ(request.output_base, name);
    EXPECT_EQ(runner.lines(), (std::vector<std::string>{"sox \"/prog/final.wav\" \"" + name + "\"",
                                                        "del \"/prog/final.wav\""}));
  }
}

// The conversion line says how the file holds its samples, as the sound
// tool would read it, and the operation carries the same encoding; the
// default leaves the line as it was.
TEST_F(DeliverTest, ConversionLineSaysTheEncoding) {
  // A default FileEncoding adds nothing to the line. A depth adds "-b", floating point also adds
  // "-e floating-point", a dither request puts "dither" after the output name, and the Ogg case's
  // last field becomes "-C 2.5". AIFF keeps its three blanks before the options.
  const struct {
    int format;
    FileEncoding encoding;
    std::string line;
  } cases[] = {
      {2, {}, R"(sox "/prog/final.wav" "/songs/beat1_03-15-08_02.05PM.wav")"},
      {2, {SampleDepth::k16, false, true}, R"(sox "/prog/final.wav" -b 16 "/songs/beat1_03-15-08_02.05PM.wav")"},
      {2, {SampleDepth::k16, true, true}, R"(sox "/prog/final.wav" -b 16 "/songs/beat1_03-15-08_02.05PM.wav" dither)"},
      {3, {SampleDepth::k24, false, true}, R"(sox "/prog/final.wav"   -b 24 "/songs/beat1_03-15-08_02.05PM.aiff")"},
      {2, {SampleDepth::kFloat32, false, true},
       R"(sox "/prog/final.wav" -b 32 -e floating-point "/songs/beat1_03-15-08_02.05PM.wav")"},
      {4, {SampleDepth::k24, false, true}, R"(sox "/prog/final.wav" -b 24 "/songs/beat1_03-15-08_02.05PM.flac")"},
      {5, {SampleDepth::k16, false, false, 2.5}, R"(sox "/prog/final.wav" -C 2.5 "/songs/beat1_03-15-08_02.05PM.ogg")"},
  };
  for (const auto& c : cases) {
    SetUp();
    runner = RecordingRunner();
    request = Request(c.format);
    request.encoding = c.encoding;
    EXPECT_TRUE(Deliver()) << c.line;
    ASSERT_FALSE(runner.commands().empty());
    const Command& command = runner.commands().front();
    EXPECT_EQ(command.line, c.line);
    // The operation must carry the same encoding the line shows.
    EXPECT_TRUE(std::get<SoundRun>(command.operation).encoding == c.encoding) << c.line;
    std::string difference;
    EXPECT_TRUE(testing::LineMatchesOperation(command, &difference)) << difference;
  }
}

// MP3 skips sox: the encoder gets the mix, the named output and the request's stereo value (0
// here). Then only the mix's deletion is run.
TEST_F(DeliverTest, Mp3GoesThroughTheEncoderWithoutExtension) {
  request.output_format = 1;
  request.stereo = 0;
  EXPECT_TRUE(Deliver());
  EXPECT_EQ(encoder.calls, (std::vector<std::string>{
                               "/prog/final.wav -> /songs/beat1_03-15-08_02.05PM.mp3 stereo 0"}));
  EXPECT_EQ(request.output_base, "/songs/beat1_03-15-08_02.05PM.mp3");
  EXPECT_EQ(runner.lines(), (std::vector<std::string>{"del \"/prog/final.wav\""}));
}

// Only 2 to 5 choose another format, and leading blanks are allowed. Any other answer, including
// 0, 6, -1, a word or no input at all, gives MP3. The menu text is checked in each case.
TEST_F(DeliverTest, MenuAnswersPickTheFormat) {
  struct Case {
    const char* answer;
    const char* extension;
  } cases[] = {{"2\n", ".wav"}, {"3\n", ".aiff"}, {"  3\n", ".aiff"}, {"4\n", ".flac"},
               {"5\n", ".ogg"}, {"1\n", ".mp3"},  {"0\n", ".mp3"},    {"6\n", ".mp3"},
               {"-1\n", ".mp3"}, {"x\n", ".mp3"},  {"flac\n", ".mp3"}, {"", ".mp3"}};
  for (const Case& c : cases) {
    SetUp();
    request = Request(0);
    // Clearing the console makes the search below find this case's menu, not an earlier one.
    console.Clear();
    EXPECT_TRUE(Deliver(c.answer)) << c.answer;
    EXPECT_EQ(request.output_base, std::string("/songs/beat1_03-15-08_02.05PM") + c.extension)
        << c.answer;
    EXPECT_NE(console.text().find("TAMBORO v.97a  Conversion Tool for Orvaldis Thumpbox\n"
                                 " The time has come to pick a file format:\n"
                                 "  1. MP3(Default)\n"
                                 "  2. wav\n"
                                 "  3. AIFF\n"
                                 "  4. FLAC\n"
                                 "  5. Ogg Vorbis\n"
                                 " Please Make a selection: "),
              std::string::npos);
  }
}

// On a terminal screen the menu must come out as a real terminal would show it, with no stray
// codes (errors empty).
TEST_F(DeliverTest, MenuStandsAtTheTopOfAScreenClearedTwice) {
  ScreenModel model;
  Screen terminal(model, true);
  input.str("2\n");
  RenderEnv env{runner, work_dir, terminal, log, clock, input, encoder};
  ASSERT_TRUE(DeliverOutput(request, env).delivered);
  EXPECT_TRUE(model.errors().empty());
  size_t clears = 0;
  for (size_t at = model.raw().find("\x1b[2J"); at != std::string::npos;
       at = model.raw().find("\x1b[2J", at + 1)) {
    ++clears;
  }
  // Two clears of the screen in total.
  EXPECT_EQ(clears, 2u);
  // Rows 1 to 8 hold the menu, title first and the selection prompt last.
  EXPECT_EQ(model.Text(1, 1, 52), "TAMBORO v.97a  Conversion Tool for Orvaldis Thumpbox");
  EXPECT_EQ(model.Text(1, 6, 9), "  4. FLAC");
  EXPECT_EQ(model.Text(1, 7, 15), "  5. Ogg Vorbis");
  EXPECT_EQ(model.Text(1, 8, 26), " Please Make a selection: ");
  EXPECT_EQ(model.Text(1, 9, 7), "Created");  // the answer's Enter ends row 8
}

// 1234567 seconds printed in default floating form with six significant digits is "1.23457e+06".
// The fixed flag set on the log shows delivery formats the figure on its own.
TEST_F(DeliverTest, ElapsedTimeInDefaultFloatingForm) {
  clock = SteppingClock({kStart, kStart + 1234567});
  request.output_format = 2;
  log << std::fixed;  // the log's own state does not change the figure
  Deliver();
  const std::string text = log.str();
  EXPECT_EQ(text.substr(text.rfind("Operations")), "Operations took 1.23457e+06 seconds");
}

// One delivery that must fail. output_name is the extension the output's name ends with ("" when
// the format is unknown), reason is the line after the name, and persisted says whether the mix is
// kept.
struct FailureCase {
  const char* name;
  int format;
  bool mix_made;
  const char* failing_line;   // runner line that fails, or ""
  const char* runner_error;
  Mp3Result mp3;
  const char* output_name;
  const char* reason;
  bool persisted;
};

// When the mix exists but the output cannot be made, the reason adds where the mix was kept and
// one Persist is recorded. When the mix is missing, nothing is kept and the reason says only that.
TEST_F(DeliverTest, FailuresAreReportedAndTheMixIsKept) {
  const std::string base = "/songs/beat1_03-15-08_02.05PM";
  const FailureCase cases[] = {
      {"mix missing", 1, false, "", "", {}, ".mp3", "the mix /prog/final.wav was not made", false},
      {"encoder not loaded", 1, true, "", "", Mp3Result::Failure("the MP3 encoder library could not be loaded"),
       ".mp3", "the MP3 encoder library could not be loaded; the mix is kept as /prog/final.wav",
       true},
      {"folder not writable", 2, true,
       "sox \"/prog/final.wav\" \"/songs/beat1_03-15-08_02.05PM.wav\"",
       "cannot write /songs/x.wav: Permission denied", {}, ".wav", "cannot write /songs/x.wav: Permission denied; the mix is kept as /prog/final.wav",
       true},
      {"disk full", 3, true,
       "sox \"/prog/final.wav\"   \"/songs/beat1_03-15-08_02.05PM.aiff\"",
       "writing /songs/x.aiff: No space left on device", {}, ".aiff",
       "writing /songs/x.aiff: No space left on device; the mix is kept as /prog/final.wav", true},
      {"unknown format", 7, true, "", "", {}, "",
       "unknown output format 7; the mix is kept as /prog/final.wav", true},
      {"unknown format, no mix", -2, false, "", "", {}, "", "unknown output format -2", false},
  };
  for (const FailureCase& c : cases) {
    SetUp();
    runner = RecordingRunner();
    work_dir = ListedWorkDir();
    if (c.mix_made) work_dir.files.insert("/prog/final.wav");
    // Only that line fails, with runner_error as its message, which the reason then quotes.
    if (*c.failing_line) runner.FailLine(c.failing_line, c.runner_error);
    encoder = FakeEncoder();
    encoder.result = c.mp3;
    // Each case reads the clock twice, and the previous case has already used up the times, so the
    // clock is replaced.
    clock = SteppingClock({kStart + 20, kStart + 37});
    log.str("");
    console.Clear();
    request = Request(c.format, c.mix_made);

    EXPECT_FALSE(Deliver()) << c.name;
    const std::string name = base + c.output_name;
    // With format 7 or -2 no extension is added; the name keeps only the suffix.
    EXPECT_EQ(request.output_base, name) << c.name;
    const std::string closing = "\nFailed to create\n" + name + "\n" + c.reason;
    EXPECT_EQ(log.str(), closing +
                             "\nFinished on Sat Mar 15 14:05:46 2008\n\n"
                             "Operations took 37 seconds")
        << c.name;
    // The console ends with the closing lines but, as on success, leaves out the finish time and
    // elapsed figure.
    EXPECT_EQ(console.text().substr(console.text().size() - closing.size()), closing) << c.name;
    EXPECT_EQ(console.text().find("Created"), std::string::npos) << c.name;
    EXPECT_EQ(work_dir.persisted.size(), c.persisted ? 1u : 0u) << c.name;
    for (const std::string& line : runner.lines()) {
      EXPECT_NE(line, "del \"/prog/final.wav\"") << c.name;  // the mix is never thrown away
    }
    for (const std::string& line : runner.lines()) {
      // Nothing is deleted under the output's name: an earlier file stays.
      EXPECT_NE(line, "del \"" + name + "\"") << c.name;
    }
  }
  // Checked after the loop, this covers only the last case: no mix and an unknown format.
  EXPECT_TRUE(encoder.calls.empty());  // no mix, no encoding
}

// The encoder fails and keeping the mix fails too. The reason joins the encoder's message with why
// the mix could not be kept, separated by "; ".
TEST_F(DeliverTest, MixThatCannotBeKeptIsSaid) {
  request.output_format = 1;
  encoder.result = Mp3Result::Failure("cannot create /songs/beat1_03-15-08_02.05PM.mp3: File name too long");
  work_dir.persist_error = "No space left on device";
  EXPECT_FALSE(Deliver());
  EXPECT_NE(log.str().find("\nFailed to create\n/songs/beat1_03-15-08_02.05PM.mp3\n"
                           "cannot create /songs/beat1_03-15-08_02.05PM.mp3: File name too long; "
                           "the mix could not be kept as /prog/final.wav: No space left on device\n"),
            std::string::npos)
      << log.str();
}

// The output path travels as a value: a quote in it is just a character of
// the name, written on the line as it is and never read back.
TEST_F(DeliverTest, QuoteInTheOutputNameIsCarriedAsIs) {
  // The quote and blank belong to the base name. check_lines is off because such a line cannot be
  // read back, so the operation's output and input paths are checked instead.
  request.output_format = 2;
  request.output_base = "/songs/a\" \"b";
  check_lines = false;
  EXPECT_TRUE(Deliver());
  const std::string output = "/songs/a\" \"b_03-15-08_02.05PM.wav";
  ASSERT_FALSE(runner.commands().empty());
  const auto* run = std::get_if<SoundRun>(&runner.commands()[0].operation);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->output, output);
  EXPECT_EQ(run->inputs[0].path, "/prog/final.wav");
  EXPECT_EQ(runner.lines()[0], "sox \"/prog/final.wav\" \"" + output + "\"");
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0].path, output);
  // The output was made, so the mix was deleted, not kept.
  EXPECT_TRUE(work_dir.persisted.empty());
}

// Tags asked for go into every format of the table: a row whose extension
// has no tag format would be delivered untagged (WithTags) and fails here.
TEST(DeliverFormatsTest, EveryFormatCarriesTags) {
  // Each row of the format table must map its extension to a tag format.
  for (const OutputFormat& format : OutputFormats()) EXPECT_TRUE(TagFormatOf(format.extension)) << format.word;
}

// A conversion names its output's type by the extension alone, as the sound
// tool's line does: the engine must write every conversion format of the
// table from that (a row without an encoder behind it fails here).
TEST(DeliverFormatsTest, TheEngineWritesEveryConversionFormat) {
  // A short 16-bit stereo mix is written and read back. Each conversion row is then written using
  // only its extension and must read back with the same number of frames; rows on another route
  // are skipped.
  testing::TestFolder dir;
  ASSERT_TRUE(testing::WritePcm16(dir.path() + "mix.wav", testing::TestSignal(44100, 2, 4410, 1)));
  DiskWorkDir disk;
  Clip mix;
  std::string error;
  ASSERT_TRUE(disk.ReadClip(dir.path() + "mix.wav", &mix, &error)) << error;
  for (const OutputFormat& format : OutputFormats()) {
    if (format.route != OutputRoute::kConversion) continue;
    const std::string path = dir.path() + "out" + std::string(format.extension);
    EXPECT_TRUE(disk.WriteClip(path, mix, {}, nullptr, &error, {})) << format.word << ": " << error;
    Clip back;
    EXPECT_TRUE(disk.ReadClip(path, &back, &error)) << format.word << ": " << error;
    EXPECT_EQ(back.frames(), mix.frames()) << format.word;
  }
}

}  // namespace
}  // namespace tamboro
