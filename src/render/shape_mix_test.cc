// The length stage on an in-memory mix and its stems' tracks, run by the
// built-in runner; every line read back must say what its step does.
#include "render/shape_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/clip.h"
#include "audio/memory_work_dir.h"
#include "audio/sample_block.h"
#include "render/builtin_runner.h"
#include "render/render_pattern.h"
#include "render/stage_test_env.h"
#include "render/working_files.h"
#include "support/command_text.h"

namespace tamboro {
namespace {

constexpr char kDir[] = "/p/";

// Runs each step with the built-in runner, keeping its line; a line that
// does not say what its step does fails the test, and chosen lines fail.
class CheckedRunner : public CommandRunner {
 public:
  explicit CheckedRunner(WorkDir& work_dir) : runner_(work_dir) {}
  CommandResult Run(const Command& command) override {
    lines.push_back(command.line);
    std::string difference;
    EXPECT_TRUE(testing::LineMatchesOperation(command, &difference)) << difference;
    if (command.line == fail) return CommandResult::Failure("made to fail");
    return runner_.Run(command);
  }
  std::vector<std::string> lines;
  std::string fail;

 private:
  BuiltinRunner runner_;
};

// 0.01 x (frame + 1) for `frames` frames, mono: every frame its own value.
Clip Ramp(int64_t frames, float scale = 0.01f) {
  std::vector<float> samples;
  for (int64_t i = 0; i < frames; ++i) samples.push_back(scale * static_cast<float>(i + 1));
  return Clip::FromBlock(std::make_shared<SampleBlock>(1, std::move(samples)), 1000);
}

std::vector<float> Samples(const Clip& clip) {
  std::vector<float> out(static_cast<size_t>(clip.frames() * clip.channels()));
  clip.Render(0, clip.frames(), out.data());
  return out;
}

struct ShapeTest : ::testing::Test {
  ShapeTest() : work_dir(kDir, IsWorkingFileName), runner(work_dir), stage(runner, work_dir) {
    job.program_dir = kDir;
    job.header.drum_count = 10;
    job.header.new_layout = true;
  }
  void Put(const std::string& path, const Clip& clip) {
    std::string error;
    ASSERT_TRUE(work_dir.WriteClip(path, clip, FileEncoding{}, nullptr, &error, {})) << error;
  }
  std::vector<float> Read(const std::string& path) {
    Clip clip;
    std::string error;
    EXPECT_TRUE(work_dir.ReadClip(path, &clip, &error)) << error;
    return Samples(clip);
  }

  MemoryWorkDir work_dir;
  CheckedRunner runner;
  testing::StageEnv stage;
  RenderJob job;
};

// The steps of a wrap with a stem, as the plan writes them: the same
// steps at the same frames on the mix and the drum's track, the scratch
// removed. (A rate of 1000 Hz keeps the numbers small.)
TEST_F(ShapeTest, WrapFoldsTheMixAndTheStemsAlike) {
  job.options.stems = true;
  job.options.length.length = MixLength{0.3, false};  // 300 frames
  job.options.length.tail = Tail::kWrap;
  Put(MixFile(kDir), Ramp(700));
  Put(TrackWavFile(kDir, 1), Ramp(700, 0.02f));
  ASSERT_TRUE(ShapeMix(job, stage.env));
  const std::vector<std::string> expected = {
      "sox \"/p/final.wav\" \"/p/final.wav\" pad 0 1200s trim 0 1200s",
      "sox \"/p/final.wav\" \"/p/shape1.wav\" trim 600s",
      "sox -m -v 1 \"/p/final.wav\" -v 1 \"/p/shape1.wav\" \"/p/final.wav\" trim 0 600s",
      "sox \"/p/final.wav\" \"/p/shape1.wav\" trim 300s",
      "sox -m -v 1 \"/p/final.wav\" -v 1 \"/p/shape1.wav\" \"/p/final.wav\" trim 0 300s",
      "del \"/p/shape1.wav\"",
      "sox \"/p/dtrack1.wav\" \"/p/dtrack1.wav\" pad 0 1200s trim 0 1200s",
      "sox \"/p/dtrack1.wav\" \"/p/shape1.wav\" trim 600s",
      "sox -m -v 1 \"/p/dtrack1.wav\" -v 1 \"/p/shape1.wav\" \"/p/dtrack1.wav\" trim 0 600s",
      "sox \"/p/dtrack1.wav\" \"/p/shape1.wav\" trim 300s",
      "sox -m -v 1 \"/p/dtrack1.wav\" -v 1 \"/p/shape1.wav\" \"/p/dtrack1.wav\" trim 0 300s",
      "del \"/p/shape1.wav\"",
  };
  EXPECT_EQ(runner.lines, expected);
  // Frame i sums frames i, i + 300 and i + 600 (those before 700).
  for (const auto& [file, scale] : {std::pair{MixFile(kDir), 0.01f}, std::pair{TrackWavFile(kDir, 1), 0.02f}}) {
    const std::vector<float> wrapped = Read(file);
    ASSERT_EQ(wrapped.size(), 300u);
    for (int i = 0; i < 300; ++i) {
      float sum = 0;
      for (int at = i; at < 700; at += 300) sum += scale * static_cast<float>(at + 1);
      ASSERT_NEAR(wrapped[i], sum, 1e-3) << file << " frame " << i;
    }
  }
  EXPECT_FALSE(work_dir.Exists(ShapeFile(kDir, 1)));
}

// Align, then repeats a length apart (the tails summed into the next),
// then cut; or kept to the last sound; or trimmed there.
TEST_F(ShapeTest, AlignRepeatAndTheTails) {
  const struct {
    const char* name;
    LengthShape shape;
    int reverse;
    int64_t frames;
    std::vector<std::string> lines;
  } cases[] = {
      {"align in reverse mode", {std::nullopt, Tail::kCut, false, 1, true}, 1, 5000,
       {"sox \"/p/final.wav\" \"/p/final.wav\" trim 5.000000"}},
      {"align without reverse mode", {std::nullopt, Tail::kCut, false, 1, true}, 0, 10000, {}},
      {"three repeats cut", {MixLength{4, false}, Tail::kCut, false, 3, false}, 0, 12000,
       {"sox \"/p/final.wav\" \"/p/shape1.wav\" pad 4000s 0s",
        "sox \"/p/final.wav\" \"/p/shape2.wav\" pad 8000s 0s",
        "sox -m -v 1 \"/p/final.wav\" -v 1 \"/p/shape1.wav\" -v 1 \"/p/shape2.wav\" \"/p/final.wav\"",
        "del \"/p/shape1.wav\"", "del \"/p/shape2.wav\"",
        "sox \"/p/final.wav\" \"/p/final.wav\" pad 0 12000s trim 0 12000s"}},
      {"kept to the last sound", {MixLength{1, false}, Tail::kKeep, false, 1, false}, 0, 7001,
       {"sox \"/p/final.wav\" \"/p/final.wav\" pad 0 7001s trim 0 7001s"}},
      {"kept to the length", {MixLength{9, false}, Tail::kKeep, false, 1, false}, 0, 9000,
       {"sox \"/p/final.wav\" \"/p/final.wav\" pad 0 9000s trim 0 9000s"}},
      {"trimmed", {std::nullopt, Tail::kCut, true, 1, false}, 0, 7001,
       {"sox \"/p/final.wav\" \"/p/final.wav\" trim 0 7001s"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runner.lines.clear();
    // 10 s of silence but a tone between 6 and 7 s.
    Clip mix = Clip::Silence(1000, 1, 6000);
    mix.Append(Ramp(1001, 0.0005f));
    mix.Append(Clip::Silence(1000, 1, 2999));
    Put(MixFile(kDir), mix);
    job.settings.reverse = c.reverse;
    job.options.length = c.shape;
    ASSERT_TRUE(ShapeMix(job, stage.env));
    EXPECT_EQ(runner.lines, c.lines);
    const std::vector<float> shaped = Read(MixFile(kDir));
    ASSERT_EQ(static_cast<int64_t>(shaped.size()), c.frames);
    if (c.shape.repeat == 3) {
      // The tone at 6 s, and the second performance's at 10 s; the third's
      // at 14 s is past the cut.
      EXPECT_FLOAT_EQ(shaped[6500], 0.0005f * 501);
      EXPECT_FLOAT_EQ(shaped[10500], 0.0005f * 501);
      EXPECT_FLOAT_EQ(shaped[2500], 0);
    }
  }
}

// A failed step says so and stops the mix; a silent mix is not trimmed;
// nothing asked runs nothing.
TEST_F(ShapeTest, FailuresSilenceAndNothingAsked) {
  Put(MixFile(kDir), Clip::Silence(1000, 2, 3000));
  ASSERT_TRUE(ShapeMix(job, stage.env));
  EXPECT_TRUE(runner.lines.empty());

  job.options.length.trim = true;
  ASSERT_TRUE(ShapeMix(job, stage.env));
  EXPECT_TRUE(runner.lines.empty());
  ASSERT_EQ(stage.env.notes.all().size(), 1u);
  EXPECT_EQ(stage.env.notes.all().back(), "The mix was not trimmed: it is silent");

  job.options.length = {MixLength{1, false}, Tail::kCut, false, 1, false};
  runner.fail = "sox \"/p/final.wav\" \"/p/final.wav\" pad 0 1000s trim 0 1000s";
  EXPECT_FALSE(ShapeMix(job, stage.env));
  EXPECT_EQ(stage.env.notes.all().back(), "The mix could not be given its length: made to fail");

  job.options.length = {MixLength{2, true}, Tail::kCut, false, 1, false};  // bars, and no tempo
  EXPECT_FALSE(ShapeMix(job, stage.env));
  EXPECT_EQ(stage.env.notes.all().back(),
            "The mix could not be given its length: bars need a tempo: none was given or estimated");
}

}  // namespace
}  // namespace tamboro
