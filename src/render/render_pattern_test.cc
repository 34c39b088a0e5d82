// RenderPattern from end to end on the recording runner: the stages, then
// delivery, and the early stop when the template is missing.

#include "render/render_pattern.h"
#include "render/working_files.h"

#include <gtest/gtest.h>

#include <string>

#include "render/closing_summary.h"
#include "render/stage_test_env.h"
#include "support/recording_runner.h"
#include "support/screen_model.h"

namespace tamboro {
namespace {

using testing::ListedFiles;
using testing::RecordingRunner;
using testing::StageEnv;

// One drum with one hit at 500 ms and its sample in slot 0; max_hit_time is set by hand to that
// hit, since the pattern's latest hit is read from it.
RenderJob WavJob() {
  RenderJob job;
  job.program_dir = "/prog/";
  job.body.samples[0] = "Samples\\kick.wav";
  job.body.sample_present[0] = 1;
  job.body.hits[0] = {500};
  job.body.max_hit_time = 500;
  testing::SetPanChannels(job, {1, 3, 2, 0, 4, 0, 0, 0, 0, 0});
  // Given without extension: delivery adds a suffix and an extension to it, which the first test
  // checks.
  job.output_base = "/songs/beat1";
  job.settings.output_format = 2;
  return job;
}

TEST(RenderPatternTest, RendersThenDeliversAndReturnsTheOutputName) {
  RecordingRunner runner;
  // ListedFiles only says which files exist; the recording runner creates nothing, so the mix's
  // final.wav is listed up front.
  ListedFiles files({"/prog/5.dat", "/prog/final.wav"});
  StageEnv stage(runner, files);
  RenderJob job = WavJob();

  const RenderOutcome outcome = RenderPattern(job, stage.env);
  EXPECT_TRUE(outcome.mixed);
  EXPECT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.output, job.output_base);
  ASSERT_EQ(outcome.files.size(), 1u);
  EXPECT_EQ(outcome.files[0].path, job.output_base);
  const auto& lines = runner.lines();
  ASSERT_GE(lines.size(), 3u);
  // The first step copies the template to the working canvas, before any sample step.
  EXPECT_EQ(lines[0], R"(copy "/prog/5.dat" "/prog/5.aiff")");
  // The last three steps: the canvas copy is removed, final.wav is converted into the output, then
  // final.wav is removed.
  EXPECT_EQ(lines[lines.size() - 3], R"(del "/prog/5.aiff")");
  EXPECT_EQ(lines[lines.size() - 2], "sox \"/prog/final.wav\" \"" + job.output_base + "\"");
  EXPECT_EQ(lines.back(), R"(del "/prog/final.wav")");
  // The base gains 17 characters starting with '_', then a 4-character extension: 12 + 17 + 4 = 33
  // characters for "/songs/beat1".
  EXPECT_EQ(job.output_base.rfind("/songs/beat1_", 0), 0u) << job.output_base;
  EXPECT_EQ(job.output_base.size(), std::string("/songs/beat1").size() + 17 + 4);
  EXPECT_NE(stage.console.text().find("Created\n" + job.output_base), std::string::npos);
}

TEST(RenderPatternTest, MissingTemplateMakesNothingAndClaimsNothing) {
  RecordingRunner runner;
  // Nothing is listed, so the template lookup fails before any step is handed to the runner.
  ListedFiles files({});
  StageEnv stage(runner, files);
  RenderJob job = WavJob();

  const RenderOutcome outcome = RenderPattern(job, stage.env);
  EXPECT_FALSE(outcome.mixed);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_TRUE(outcome.files.empty());
  EXPECT_TRUE(runner.lines().empty());
  // The name stays unsuffixed: no output was claimed.
  EXPECT_EQ(job.output_base, "/songs/beat1");
  EXPECT_EQ(stage.log.str(), "Cannot make the audio: the template /prog/5.dat is missing\n");
  EXPECT_EQ(stage.console.text().find("Created"), std::string::npos);
}

TEST(RenderPatternTest, FailedMixIsReportedAsFailureNotSuccess) {
  RecordingRunner runner;
  // Makes the mix line fail should it run; the test expects the no-track reason in the log.
  runner.FailLine(R"(sox -m "/prog/final.wav")", "no input files");
  ListedFiles files({"/prog/5.dat"});  // the failed mix leaves no final.wav
  StageEnv stage(runner, files);
  RenderJob job = WavJob();
  // With no hit left, the pattern has no track to mix.
  job.body.hits[0].clear();
  job.body.max_hit_time = 0;

  const RenderOutcome outcome = RenderPattern(job, stage.env);
  EXPECT_FALSE(outcome.mixed);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_NE(stage.log.str().find("Mixing down failed: no drum has a track with hits to mix\n"), std::string::npos);
  EXPECT_EQ(stage.log.str().find("Created"), std::string::npos);
  // Delivery still runs and reports the failure instead of a created file.
  EXPECT_NE(stage.log.str().find("Failed to create"), std::string::npos);
}

TEST(ClosingSummaryTest, SaysWhatWasLeftOutOrWentWrong) {
  RenderOutcome all_well;
  all_well.mixed = all_well.delivered = true;
  all_well.hits_meant = all_well.hits_placed = 4;
  // The second field is the clipped sample count: 0 here, 2500 below.
  all_well.files = {{"/s/a.wav", 0}};
  EXPECT_TRUE(ClosingSummary(all_well).empty());

  RenderOutcome silent = all_well;
  // None of 4 placed: the silent line leads, then each warning in order.
  silent.hits_placed = 0;
  silent.warnings = {"Drum 1: sample \"k.wav\" cannot be read (tried /p/k.wav): no such file; its hits "
                     "are left out"};
  EXPECT_EQ(ClosingSummary(silent),
            (std::vector<std::string>{"Every drum is silent: none of the pattern's 4 hits could be placed",
                                      silent.warnings[0]}));

  RenderOutcome loud = all_well;
  loud.files = {{"/s/a.wav", 2500}};
  // 2500 of 10000 samples gives the 25.00% the line shows, to two decimals.
  loud.mix_samples = 10000;
  EXPECT_EQ(ClosingSummary(loud),
            (std::vector<std::string>{"Clipping: 2500 of 10000 samples (25.00%) in /s/a.wav were too "
                                      "loud for 16 bits and were cut off"}));
}

// The warning is shown when it happens and replaced by the next status; the
// summary repeats it after the closing lines, where it stays.
TEST(RenderPatternTest, WarningsStayInSightAfterTheClosingLines) {
  RecordingRunner runner;
  // The sample's conversion fails, so the only hit is left out while the mix is still delivered.
  runner.FailLine(R"(sox  "/prog/Samples\kick.wav" -c 1 -r 44100 "/prog/drum0.aiff")", "no such file");
  ListedFiles files({"/prog/5.dat", "/prog/final.wav"});
  ScreenModel model;
  // A screen over a model whose rows can be read back; env is built by hand to route the console
  // to it.
  Screen terminal(model, true);
  StageEnv stage(runner, files);
  RenderEnv env{runner, files, terminal, stage.log, stage.clock, stage.input, stage.encoder};
  RenderJob job = WavJob();

  const RenderOutcome outcome = RenderPattern(job, env);
  EXPECT_TRUE(outcome.delivered);
  const std::string warning =
      "Drum 1: sample \"Samples\\kick.wav\" cannot be read (tried /prog/Samples/kick.wav): no such "
      "file; its hits are left out";
  // Not one sample there: where they belong comes first.
  const std::string hint =
      "No sample was found in the home folder /prog/: a pattern's Samples\\kick.wav is "
      "/prog/Samples/kick.wav";
  EXPECT_EQ(outcome.warnings, (std::vector<std::string>{hint, warning}));
  // The screen: the closing lines, then the summary below them.
  std::string shown;
  // Rows are numbered from 1 through kRows.
  for (int row = 1; row <= ScreenModel::kRows; ++row) shown += model.Row(row) + "\n";
  const size_t created = shown.find("Created");
  const size_t summary = shown.find("Warnings (all of them are in ktblog.txt):");
  ASSERT_NE(created, std::string::npos) << shown;
  ASSERT_NE(summary, std::string::npos) << shown;
  // The summary lies below the closing lines on screen.
  EXPECT_LT(created, summary);
  EXPECT_NE(shown.find("- Every drum is silent: none of the pattern's 1 hits could be placed"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("- Drum 1: sample"), std::string::npos) << shown;
  // The log: the system's closing lines as they were, then the summary.
  const std::string log = stage.log.str();
  // In the log the summary follows a line ending in " seconds" and a blank line: the silent line,
  // the hint, then the warning.
  EXPECT_NE(log.find(" seconds\n\nWarnings:\n- Every drum is silent: none of the "
                     "pattern's 1 hits could be placed\n- " +
                     hint + "\n- " + warning + "\n"),
            std::string::npos)
      << log;
  // Nothing follows the summary in the log.
  EXPECT_TRUE(log.ends_with(warning + "\n"));
}

}  // namespace
}  // namespace tamboro
