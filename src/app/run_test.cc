#include "app/run.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "console/screen.h"
#include "console/version.h"
#include "platform/clock.h"
#include "render/render_pattern.h"
#include "support/ktb_builder.h"
#include "support/screen_model.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

class FixedClock : public Clock {
 public:
  std::time_t Now() override { return 1'200'000'000; }
};

// The driver in process, with a program folder of its own and a renderer
// that only keeps what it was handed.
class RunTest : public ::testing::Test {
 protected:
  void WriteConfig(const std::string& kit, const std::string& balances, const std::string& tail) {
    std::ofstream(dir_ + "tamboro.cfg") << "kit=" << kit << "\nformat=2\nstereo=1\n"
                                        << balances << tail;
  }

  // Runs with the given arguments; the first, when "@", is the pattern path.
  void RunWith(std::vector<std::string> args, const std::optional<Request>& request = std::nullopt) {
    for (auto& arg : args) {
      if (arg == "@") arg = dir_ + "song.ktb";
    }
    RunEnv env{screen_, input_, clock_,
               [this](RenderJob& job, std::ostream& log) {
                 job_ = job;
                 console_at_render_ = model_.raw();
                 log << "rendered\n";
                 RenderOutcome outcome;
                 outcome.output = "rendered";
                 return outcome;
               }};
    const RunResult result = tamboro::Run(request ? *request : HomeRequest(), args, env);
    // The render's outcome comes back only when the run got that far.
    EXPECT_EQ(result.outcome.has_value(), job_.has_value());
    if (result.outcome) {
      EXPECT_EQ(result.outcome->output, "rendered");
    }
    waited_ = result.waited;
  }

  // What a plain call asks: the home folder's configuration, nothing more.
  Request HomeRequest() const {
    Request request;
    request.home_dir = dir_;
    request.config_path = dir_ + "tamboro.cfg";
    return request;
  }

  testing::TestFolder folder_;
  const std::string dir_ = folder_.path();
  ScreenModel model_;
  Screen screen_{model_, false};
  std::istringstream input_;
  FixedClock clock_;
  std::optional<RenderJob> job_;
  std::string console_at_render_;
  bool waited_ = false;  // the last run stopped with its own wait for Enter
};

constexpr char kTenBalances[] =
    "=0.0\n=0.1\n=0.2\n=0.3\n=0.4\n=-0.5\n=-0.6\n=-0.7\n=-0.8\n=1\n";

// The render is handed the tempo (given, else estimated where bars or a
// tempo tag ask for it) and, when asked for, the tags: each text given or its default, the tempo rounded, the
// date of the run's start.
TEST_F(RunTest, TheRenderIsHandedTheTempoAndTheTagsAskedFor) {
  std::time_t start = 1'200'000'000;  // the fixed clock's
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&start));
  const std::string program = std::string("TAMBORO v") + kVersionText;
  const struct {
    std::optional<TagRequest> tags;
    std::optional<double> bpm;  // --bpm
    int hits;                   // a beat apart at 120 BPM
    std::optional<double> tempo;
    std::optional<AudioTags> expected;
  } cases[] = {
      // Without tags or bars nothing asks for a tempo: none is estimated,
      // and a given one is handed on.
      {std::nullopt, std::nullopt, 8, std::nullopt, std::nullopt},
      {std::nullopt, 96.5, 8, 96.5, std::nullopt},
      {TagRequest{}, std::nullopt, 8, 120, AudioTags{"song", "", "made by " + program + " from song.ktb", 120, program, date}},
      {TagRequest{}, 173.6, 8, 173.6, AudioTags{"song", "", "made by " + program + " from song.ktb", 174, program, date}},
      {TagRequest{"Groove", "Duo", ""}, std::nullopt, 3, std::nullopt, AudioTags{"Groove", "Duo", "", std::nullopt, program, date}},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> kick;
    for (int i = 0; i < c.hits; ++i) kick.push_back(100 + 500 * static_cast<uint32_t>(i));
    KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, kick).WriteTo(dir_ + "song.ktb");
    WriteConfig("0", kTenBalances, "=0\n=0\n");
    Request request = HomeRequest();
    request.tags = c.tags;
    request.midi.bpm = c.bpm;
    job_.reset();
    RunWith({"@", "2"}, request);
    ASSERT_TRUE(job_.has_value());
    ASSERT_EQ(job_->options.tempo_bpm.has_value(), c.tempo.has_value());
    if (c.tempo) {
      EXPECT_NEAR(*job_->options.tempo_bpm, *c.tempo, 0.5);
    }
    ASSERT_EQ(job_->options.tags.has_value(), c.expected.has_value());
    if (!c.expected) continue;
    const AudioTags& tags = *job_->options.tags;
    EXPECT_EQ(tags.title, c.expected->title);
    EXPECT_EQ(tags.artist, c.expected->artist);
    EXPECT_EQ(tags.comment, c.expected->comment);
    EXPECT_EQ(tags.bpm, c.expected->bpm);
    EXPECT_EQ(tags.encoder, c.expected->encoder);
    EXPECT_EQ(tags.date, c.expected->date);
  }
}

TEST_F(RunTest, NewLayoutHandsTheRendererEverythingItNeeds) {
  KtbBuilder::NewLayout()
      .Sample(0, "Samples\\kick.wav")
      .Sample(9, "Samples\\snare.wav")
      .Secondary(4, 1)
      .Secondary(9, 2)
      .Hits(0, {500, 100})
      .Hits(9, {3000000})
      .WriteTo(dir_ + "song.ktb");
  WriteConfig("1", kTenBalances, "=1\n=1\n");  // PS3 kit map: no effect on the new layout
  RunWith({"@", "3"});

  ASSERT_TRUE(job_.has_value());
  const RenderJob& job = *job_;
  EXPECT_EQ(job.program_dir, dir_);
  EXPECT_TRUE(job.header.new_layout);
  EXPECT_EQ(job.header.drum_count, 10);
  EXPECT_EQ(job.header.start_time, 1'200'000'000);
  EXPECT_EQ(job.body.samples[0], "Samples\\kick.wav");
  EXPECT_EQ(job.body.samples[9], "Samples\\snare.wav");
  EXPECT_EQ(job.body.sample_present[0], 1);
  EXPECT_EQ(job.body.sample_present[1], 0);
  EXPECT_EQ(job.body.secondary5, 1);
  EXPECT_EQ(job.body.secondary10, 2);
  EXPECT_EQ(job.body.hits[0], (std::vector<uint32_t>{500, 100}));
  EXPECT_EQ(job.body.hits[9], (std::vector<uint32_t>{3000000}));
  EXPECT_EQ(job.body.max_hit_time, 3000000u);
  const std::array<std::string, 10> texts = {"0.0",  "0.1",  "0.2",  "0.3",  "0.4",
                                              "-0.5", "-0.6", "-0.7", "-0.8", "1"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(job.settings.pan_map[i].channel, i);
    EXPECT_EQ(job.settings.pan_map[i].pan_text, texts[i]);
  }
  EXPECT_EQ(job.settings.stereo, 1);
  EXPECT_EQ(job.settings.reverse, 1);
  EXPECT_EQ(job.settings.reverb, 1);
  EXPECT_EQ(job.output_base, dir_ + "song");
  EXPECT_EQ(job.settings.output_format, 3);  // the argument over the file's 2
  EXPECT_FALSE(waited_) << "a run that rendered has not waited";

  const std::string beginning = "Beginning Construction of Audio File\n";
  ASSERT_GE(console_at_render_.size(), beginning.size());
  EXPECT_EQ(console_at_render_.substr(console_at_render_.size() - beginning.size()), beginning);
}

TEST_F(RunTest, OldLayoutPanChannelsAndSampleOrderFollowTheKit) {
  struct Case {
    std::string kit_map;
    std::vector<std::string> args;
    std::array<int, 5> channels;
    std::array<std::string, 5> samples;
  };
  for (const Case& c : {
           Case{"0", {"@"}, {3, 0, 2, 1, 4}, {"D", "A", "C", "B", "E"}},
           Case{"1", {"@", "1"}, {2, 3, 0, 1, 4}, {"C", "D", "A", "B", "E"}},
           // A drum type on the command line leaves the channels at the start row.
           Case{"1", {"@", "1", "0"}, {1, 3, 2, 0, 4}, {"D", "A", "C", "B", "E"}},
           Case{"0", {"@", "1", "1"}, {1, 3, 2, 0, 4}, {"C", "D", "A", "B", "E"}},
       }) {
    SCOPED_TRACE(c.kit_map + " with " + std::to_string(c.args.size()) + " arguments");
    job_.reset();
    KtbBuilder::OldLayout()
        .Sample(0, "A").Sample(1, "B").Sample(2, "C").Sample(3, "D").Sample(4, "E")
        .Hits(1, {10})
        .WriteTo(dir_ + "song.ktb");
    WriteConfig(c.kit_map, kTenBalances, "=0\n=1\n");
    RunWith(c.args);
    ASSERT_TRUE(job_.has_value());
    EXPECT_FALSE(job_->header.new_layout);
    EXPECT_EQ(job_->header.drum_count, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(job_->settings.pan_map[i].channel, c.channels[i]) << i;
      EXPECT_EQ(job_->body.samples[i], c.samples[i]) << i;
    }
    EXPECT_EQ(job_->settings.reverse, 0);
    EXPECT_EQ(job_->settings.reverb, 1);
  }
}

// A value read otherwise than written is said on the console among the
// configuration's notes, and in the log after its lines, before the
// drum type's.
TEST_F(RunTest, ConfigurationWarningsFollowItsLines) {
  KtbBuilder::OldLayout().Sample(0, "A").Hits(0, {10}).WriteTo(dir_ + "song.ktb");
  WriteConfig("off", kTenBalances, "=maybe\n=1\n");
  RunWith({"@", "2", "1"});
  ASSERT_TRUE(job_.has_value());
  EXPECT_EQ(job_->settings.reverse, 1);
  EXPECT_EQ(job_->settings.kit_type, 1);

  const std::string warning = "tamboro.cfg line 14: reverse \"maybe\" is not 1 or 0: read as 1 (from line 15)";
  EXPECT_NE(model_.raw().find("\nChecking config file\n\n" + warning + "\n\nDrum Stream Empty\n"),
            std::string::npos)
      << model_.raw();
  std::ifstream file(dir_ + "ktblog.txt");
  std::stringstream log;
  log << file.rdbuf();
  EXPECT_NE(log.str().find("Drum 9 pan=1\nReverse Enabled\n" + warning + "\n\nMap for PS3Kit\nA"),
            std::string::npos)
      << log.str();
}

TEST_F(RunTest, RendersNothingWhenTheRunStopsEarly) {
  KtbBuilder::OldLayout().Sample(0, "A").Hits(0, {10}).WriteTo(dir_ + "song.ktb");
  WriteConfig("0", kTenBalances, "=0\n=0\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"@", "1", "5"}, {"@", "1", "0", "x"}, {dir_ + "missing.ktb"}}) {
    RunWith(args);
    EXPECT_FALSE(job_.has_value()) << args.size() << " arguments";
    // A window that closes with the program need not be held open again.
    EXPECT_TRUE(waited_) << args.size() << " arguments";
  }
}

TEST_F(RunTest, TerminalShowsTheGridOnACleanScreenAndTheMessageInTheStatusArea) {
  ScreenModel model;
  Screen screen(model, true);
  for (int row = 1; row <= ScreenModel::kRows; ++row) model.Write("$ earlier shell output\n");
  RunEnv env{screen, input_, clock_, [](RenderJob&, std::ostream&) { return RenderOutcome{}; }};
  const RunResult result = tamboro::Run(HomeRequest(), {dir_ + "missing.ktb"}, env);
  EXPECT_FALSE(result.outcome.has_value());
  EXPECT_EQ(ExitStatus(result), 1);

  EXPECT_EQ(model.Text(1, 1, 14), " TAMBORO v.97a");
  EXPECT_EQ(model.Text(8, 5, 7), "Drum 10");
  EXPECT_EQ(model.Text(68, 13, 7), "Drum 01");
  // The path and the system's reason follow, wrapping as long lines do.
  EXPECT_EQ(model.Text(1, 18, 24), "Error opening KTB file: ");
  EXPECT_NE(model.raw().find("Error opening KTB file: " + dir_ + "missing.ktb: No such file or directory"),
            std::string::npos);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    EXPECT_EQ(model.Row(row).find("shell"), std::string::npos) << row;
  }
  EXPECT_TRUE(model.errors().empty());
}

// Every stop at the usage screen on a terminal: the usage as always, the
// reason a blank row under it, and the reason in the log.
TEST_F(RunTest, TerminalUsageKeepsTheReasonOnScreenAndInTheLog) {
  KtbBuilder::OldLayout().Sample(0, "A").Hits(0, {10}).WriteTo(dir_ + "song.ktb");
  KtbBuilder::OldLayout().Sample(0, "A").Hits(0, {10}).WriteTo(dir_ + "song.tb");
  KtbBuilder::OldLayout().Sample(0, "A").Hits(0, {10}).WriteTo(dir_ + "songktb");
  struct Case {
    std::vector<std::string> args;
    bool config;
    std::string reason;  // "" for none
  };
  const Case cases[] = {
      {{"@"}, false, "Error opening config file: " + dir_ + "tamboro.cfg: No such file or directory"},
      {{dir_ + "song.tb"}, true, "Not a .KTB FILE"},
      {{dir_ + "songktb"}, true, "Not a .KTB FILE"},
      {{"@", "1", "5"}, true, "Drumtype \"5\" is neither 0 (360) nor 1 (PS2/PS3)"},
      {{"@", "1", "0", "x"}, true, "Too many arguments: 4 given, at most 3 (<KTB File> <format> <drumtype>)"},
      {{}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    std::filesystem::remove(dir_ + "tamboro.cfg");
    std::filesystem::remove(dir_ + "ktblog.txt");
    if (c.config) WriteConfig("0", kTenBalances, "=0\n=0\n");
    std::vector<std::string> args = c.args;
    for (auto& arg : args) {
      if (arg == "@") arg = dir_ + "song.ktb";
    }
    ScreenModel model;
    Screen screen(model, true);
    std::istringstream input("\n");
    RunEnv env{screen, input, clock_, [](RenderJob&, std::ostream&) { return RenderOutcome{}; }};
    const RunResult result = tamboro::Run(HomeRequest(), args, env);
    EXPECT_FALSE(result.outcome.has_value());
    EXPECT_TRUE(result.stopped_at_usage);
    EXPECT_EQ(ExitStatus(result), 1);

    EXPECT_EQ(model.Text(1, 1, 14), "TAMBORO v.97a ");
    EXPECT_EQ(model.Text(1, 18, 41), "More options and settings: tamboro --help");
    EXPECT_EQ(model.Text(1, 19, 22), "<Press Enter to exit> ");
    EXPECT_TRUE(model.RowBlank(20));
    // A reason longer than the row is cut, "…" (its first byte here) in its last column but one.
    const std::string shown = c.reason.size() < 80 ? c.reason : c.reason.substr(0, 78) + "\xE2";
    EXPECT_EQ(model.Row(21), shown + std::string(80 - shown.size(), ' '));
    for (int row = 22; row <= ScreenModel::kRows; ++row) EXPECT_TRUE(model.RowBlank(row)) << row;
    EXPECT_TRUE(model.errors().empty());

    std::ifstream file(dir_ + "ktblog.txt");
    std::stringstream log;
    log << file.rdbuf();
    if (c.reason.empty()) continue;
    std::string text = log.str();
    if (text.ends_with('\n')) text.pop_back();
    EXPECT_TRUE(text.ends_with("\n" + c.reason)) << text;
  }
}

}  // namespace
}  // namespace tamboro
