// The exact command lines of the three render stages, and what the stages
// say on the console and in the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "render/beat_placement.h"
#include "render/canvas_stage.h"
#include "render/hit_limit.h"
#include "render/mixdown.h"
#include "render/render_pattern.h"
#include "render/working_files.h"
#include "render/stage_test_env.h"
#include "support/command_text.h"
#include "support/recording_runner.h"

namespace tamboro {
namespace {

using testing::ListedFiles;
using testing::RecordingRunner;
using testing::StageEnv;
using Lines = std::vector<std::string>;

// Pins the exact command lines that the canvas, beat-placement and mixdown stages hand to a
// recording runner, and what those stages write to the log and console. It covers the old
// five-drum layout and the new ten-drum layout. The fixture builds a StageEnv over a
// RecordingRunner and a file list holding only the template 5.dat, so commands are recorded rather
// than run and the template is found. Most tests build a RenderJob with the helpers below and run
// the stages in their fixed order: prepare, place, mix. They then compare the recorded lines one
// by one with an expected plan. Failure cases make the runner fail a chosen line, or take the
// template out of the file list. The space in the directory name makes each path show its quoting.
const char kDir[] = "/opt/tam bo/";

// Five drums in the old layout, with a pan map that sends entry 0 to channel 1, entry 1 to channel
// 3 and so on, rather than to its own index. The expectations show drum d of this layout using
// sample slot d-1, which is converted to drum<slot>.aiff.
RenderJob OldLayoutJob() {
  RenderJob job;
  job.program_dir = kDir;
  job.header.new_layout = false;
  job.header.drum_count = 5;
  testing::SetPanChannels(job, {1, 3, 2, 0, 4, 0, 0, 0, 0, 0});
  return job;
}

// Ten drums with an identity channel map, so track n takes pan entry n. The expectations show drum
// d of this layout owning slots 2(d-1) and 2(d-1)+1, the second being its secondary sample; for
// example, drum 7 uses drum12 and drum13.
RenderJob NewLayoutJob() {
  RenderJob job;
  job.program_dir = kDir;
  job.header.new_layout = true;
  job.header.drum_count = 10;
  for (int i = 0; i < 10; ++i) job.settings.pan_map[i].channel = i;
  return job;
}

// A slot counts as present through its flag, so a flag with no name is how a test builds a present
// but empty slot.
void SetSample(RenderJob& job, int slot, const std::string& name) {
  job.body.samples[slot] = name;
  job.body.sample_present[slot] = 1;
}

// drum is 1-based, and hits[drum - 1] keeps the list in the given order, unsorted. max_hit_time
// only ever grows here, so it holds the latest hit over every SetHits call on the job. The canvas
// stage sizes its extensions from that value. It is read before hits is moved from.
void SetHits(RenderJob& job, int drum, std::vector<uint32_t> hits) {
  for (uint32_t t : hits) job.body.max_hit_time = std::max(job.body.max_hit_time, t);
  job.body.hits[drum - 1] = std::move(hits);
}

// Fixture for most tests. runner records each command line, files lists only the template, and
// stage bundles both into the env the stages take, together with a log and a console that tests
// read back.
class RenderPlanTest : public ::testing::Test {
 protected:
  // Runs the three stages as RenderPattern does, without delivery.
  bool RunStages(RenderJob& job) {
    // PrepareCanvasAndSamples fills samples, and PlaceBeats reads it, so the stages only run in
    // this order. A false from the first stage returns before any placement or mixdown command is
    // recorded.
    PreparedSamples samples;
    if (!PrepareCanvasAndSamples(job, stage.env, samples)) return false;
    PlaceBeats(job, stage.env, samples);
    // RunStages returns the mixdown result, since PlaceBeats returns nothing to check.
    return MixDownAndCleanUp(job, stage.env);
  }
  // Checks the recorded plan in two ways: first each Command against the operation it describes,
  // then the recorded text lines against expected, index by index.
  void ExpectPlan(const Lines& expected) {
    // Each line says what its operation does: the line is the record, the
    // operation is what runs.
    for (const Command& command : runner.commands()) {
      std::string difference;
      EXPECT_TRUE(testing::LineMatchesOperation(command, &difference)) << difference;
    }
    const Lines& got = runner.lines();
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
      EXPECT_EQ(i < got.size() ? got[i] : "<none>", i < expected.size() ? expected[i] : "<none>")
          << "line " << i;
    }
  }
  // Counts matches of needle in the log, overlapping ones included, because each search restarts
  // one character past the last match. For example, "aa" in "aaa" counts 2.
  int LogCount(const std::string& needle) const {
    const std::string log = stage.log.str();
    int n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  RecordingRunner runner;
  // Only the template 5.dat is listed in the program directory, so no other path is found.
  ListedFiles files{{std::string(kDir) + "5.dat"}};
  // Declared after runner and files because it is built from them, and members are built in
  // declaration order.
  StageEnv stage{runner, files};
};

// Old layout in stereo, with hits on drums 1, 3 and 5 and samples in slots 0, 1, 2 and 4. It
// covers canvas extension, placement order, pan mapping and the full cleanup order.
TEST_F(RenderPlanTest, OldLayoutStereoWithStartKitChannels) {
  RenderJob job = OldLayoutJob();
  job.settings.stereo = 1;
  // With the old map, track 0 reads entry 1 ("-0.5"), track 1 reads entry 3 ("0.5") and track 3
  // reads entry 0 ("-1.0"), as the pan lines below show.
  testing::SetPanTexts(job, {"-1.0", "-0.5", "0.0", "0.5", "1.0", "0.0", "0.0", "0.0", "0.0", "0.0"});
  SetSample(job, 0, R"(Samples\kick.wav)");
  SetSample(job, 1, R"(Samples\snare.wav)");
  SetSample(job, 2, R"(Samples\hat.wav)");
  SetSample(job, 4, R"(Samples\crash.wav)");
  job.body.sample_present[6] = 1;  // an empty extra name: never converted, still deleted
  // Drum 5's hit at 7501 ms is the latest, one past 7500, so the canvas is extended twice: two
  // sox.exe lines and two x= log lines. Drum 3's hits are given out of order.
  SetHits(job, 1, {1234});
  SetHits(job, 3, {500, 250});
  SetHits(job, 5, {7501});

  EXPECT_TRUE(RunStages(job));
  ExpectPlan({
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/5.aiff")",
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/dtrack.aiff")",
      R"(sox.exe "/opt/tam bo/5.aiff"  "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack.aiff")",
      R"(sox.exe "/opt/tam bo/5.aiff"  "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack.aiff")",
      R"(sox  "/opt/tam bo/Samples\kick.wav" -c 1 -r 44100 "/opt/tam bo/drum0.aiff")",
      R"(sox  "/opt/tam bo/Samples\snare.wav" -c 1 -r 44100 "/opt/tam bo/drum1.aiff")",
      R"(sox  "/opt/tam bo/Samples\hat.wav" -c 1 -r 44100 "/opt/tam bo/drum2.aiff")",
      R"(sox  "/opt/tam bo/Samples\crash.wav" -c 1 -r 44100 "/opt/tam bo/drum4.aiff")",
      // Track 5
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack4.aiff")",
      R"(sox "/opt/tam bo/dtrack4.aiff" "/opt/tam bo/clip2.aiff" trim 7.501000)",
      R"(sox "/opt/tam bo/dtrack4.aiff"   "/opt/tam bo/clip1.aiff" trim 0 7.501000)",
      R"(sox -m -v 1 "/opt/tam bo/drum4.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack4.aiff")",
      // Track 4: no hits
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack3.aiff")",
      // Track 3: hits in list order, not sorted
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack2.aiff")",
      R"(sox "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/clip2.aiff" trim 0.500000)",
      R"(sox "/opt/tam bo/dtrack2.aiff"   "/opt/tam bo/clip1.aiff" trim 0 0.500000)",
      R"(sox -m -v 1 "/opt/tam bo/drum2.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack2.aiff")",
      R"(sox "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/clip2.aiff" trim 0.250000)",
      R"(sox "/opt/tam bo/dtrack2.aiff"   "/opt/tam bo/clip1.aiff" trim 0 0.250000)",
      R"(sox -m -v 1 "/opt/tam bo/drum2.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack2.aiff")",
      // Track 2: no hits
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack1.aiff")",
      // Track 1
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(sox "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/clip2.aiff" trim 1.234000)",
      R"(sox "/opt/tam bo/dtrack0.aiff"   "/opt/tam bo/clip1.aiff" trim 0 1.234000)",
      R"(sox -m -v 1 "/opt/tam bo/drum0.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/clip1.aiff")",
      R"(del "/opt/tam bo/clip2.aiff")",
      R"(del "/opt/tam bo/clip3.aiff")",
      // Each track takes the balance of the entry its own entry names.
      R"(sox "/opt/tam bo/dtrack0.aiff" -c 2 "/opt/tam bo/dtrack0.wav" pan -0.5)",
      R"(sox "/opt/tam bo/dtrack1.aiff" -c 2 "/opt/tam bo/dtrack1.wav" pan 0.5)",
      R"(sox "/opt/tam bo/dtrack2.aiff" -c 2 "/opt/tam bo/dtrack2.wav" pan 0.0)",
      R"(sox "/opt/tam bo/dtrack3.aiff" -c 2 "/opt/tam bo/dtrack3.wav" pan -1.0)",
      R"(sox "/opt/tam bo/dtrack4.aiff" -c 2 "/opt/tam bo/dtrack4.wav" pan 1.0)",
      R"(sox -m -v .60 "/opt/tam bo/dtrack0.wav" -v .60 "/opt/tam bo/dtrack2.wav" -v .60 "/opt/tam bo/dtrack4.wav" "/opt/tam bo/final.wav")",
      R"(del "/opt/tam bo/dtrack0.wav")",
      R"(del "/opt/tam bo/dtrack1.wav")",
      R"(del "/opt/tam bo/dtrack2.wav")",
      R"(del "/opt/tam bo/dtrack3.wav")",
      R"(del "/opt/tam bo/dtrack4.wav")",
      R"(del "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/dtrack1.aiff")",
      R"(del "/opt/tam bo/dtrack2.aiff")",
      R"(del "/opt/tam bo/dtrack3.aiff")",
      R"(del "/opt/tam bo/dtrack4.aiff")",
      R"(del "/opt/tam bo/drum0.aiff")",
      R"(del "/opt/tam bo/drum1.aiff")",
      R"(del "/opt/tam bo/drum2.aiff")",
      R"(del "/opt/tam bo/drum4.aiff")",
      R"(del "/opt/tam bo/drum6.aiff")",
      R"(del "/opt/tam bo/dtrack.aiff")",
      R"(del "/opt/tam bo/5.aiff")",
  });
  // One log line for each canvas extension; with the latest hit at 7501 ms they read 15000 and
  // 20000.
  EXPECT_EQ(stage.log.str(), "x= 15000\nx= 20000\n");
  // "Cleaning up" is said for each of the 15 files removed, over itself:
  // plain lines show it once.
  EXPECT_EQ(stage.console.text(),
            "Constructing Drum 5\nConstructing Drum 4\nConstructing Drum 3\n"
            "Constructing Drum 2\nConstructing Drum 1\nMixing down tracks\nCleaning up\n");
}

// New layout in which drums 5 and 10 each have hits and a flag of 1. Drum 5 sets the window for
// drum 3's secondary sample, and drum 10 sets the window for drum 7's.
TEST_F(RenderPlanTest, NewLayoutWithSecondariesOnDrumsFiveAndTen) {
  RenderJob job = NewLayoutJob();
  job.body.secondary5 = 1;
  job.body.secondary10 = 1;
  SetSample(job, 4, R"(Samples\tom.wav)");
  SetSample(job, 5, R"(Samples\tom2.wav)");
  SetSample(job, 8, R"(Samples\rim.wav)");
  SetSample(job, 9, R"(Samples\rim2.wav)");    // drum 5 steers: not converted
  SetSample(job, 12, R"(Samples\hat.wav)");
  SetSample(job, 13, R"(Samples\ride.wav)");
  SetSample(job, 19, R"(Samples\bell.wav)");   // drum 10 steers: not converted
  // Drum 3's 1500 lies inside drum 5's window 1000-2000 and takes slot 5, while its 2500 lies
  // outside and takes slot 4. Drum 7's 100 takes slot 12 and its 400 takes slot 13.
  SetHits(job, 3, {1500, 2500});
  SetHits(job, 5, {1000, 2000});
  SetHits(job, 7, {100, 400});
  SetHits(job, 10, {300});

  EXPECT_TRUE(RunStages(job));
  Lines expected = {
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/5.aiff")",
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/dtrack.aiff")",
      R"(sox  "/opt/tam bo/Samples\tom.wav" -c 1 -r 44100 "/opt/tam bo/drum4.aiff")",
      R"(sox  "/opt/tam bo/Samples\tom2.wav" -c 1 -r 44100 "/opt/tam bo/drum5.aiff")",
      R"(sox  "/opt/tam bo/Samples\rim.wav" -c 1 -r 44100 "/opt/tam bo/drum8.aiff")",
      R"(sox  "/opt/tam bo/Samples\hat.wav" -c 1 -r 44100 "/opt/tam bo/drum12.aiff")",
      R"(sox  "/opt/tam bo/Samples\ride.wav" -c 1 -r 44100 "/opt/tam bo/drum13.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack9.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack8.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack7.aiff")",
      // Track 7 under drum 10's window 300-400000: own sample, then secondary.
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack6.aiff")",
      R"(sox "/opt/tam bo/dtrack6.aiff" "/opt/tam bo/clip2.aiff" trim 0.100000)",
      R"(sox "/opt/tam bo/dtrack6.aiff"   "/opt/tam bo/clip1.aiff" trim 0 0.100000)",
      R"(sox -m -v 1 "/opt/tam bo/drum12.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack6.aiff")",
      R"(sox "/opt/tam bo/dtrack6.aiff" "/opt/tam bo/clip2.aiff" trim 0.400000)",
      R"(sox "/opt/tam bo/dtrack6.aiff"   "/opt/tam bo/clip1.aiff" trim 0 0.400000)",
      R"(sox -m -v 1 "/opt/tam bo/drum13.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack6.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack5.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack4.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack3.aiff")",
      // Track 3 under drum 5's window 1000-2000: secondary, then own sample.
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack2.aiff")",
      R"(sox "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/clip2.aiff" trim 1.500000)",
      R"(sox "/opt/tam bo/dtrack2.aiff"   "/opt/tam bo/clip1.aiff" trim 0 1.500000)",
      R"(sox -m -v 1 "/opt/tam bo/drum5.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack2.aiff")",
      R"(sox "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/clip2.aiff" trim 2.500000)",
      R"(sox "/opt/tam bo/dtrack2.aiff"   "/opt/tam bo/clip1.aiff" trim 0 2.500000)",
      R"(sox -m -v 1 "/opt/tam bo/drum4.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack2.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack1.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/clip1.aiff")",
      R"(del "/opt/tam bo/clip2.aiff")",
      R"(del "/opt/tam bo/clip3.aiff")",
      R"(sox -v .7 "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/dtrack0.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack1.aiff" "/opt/tam bo/dtrack1.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/dtrack2.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack3.aiff" "/opt/tam bo/dtrack3.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack4.aiff" "/opt/tam bo/dtrack4.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack5.aiff" "/opt/tam bo/dtrack5.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack6.aiff" "/opt/tam bo/dtrack6.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack7.aiff" "/opt/tam bo/dtrack7.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack8.aiff" "/opt/tam bo/dtrack8.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack9.aiff" "/opt/tam bo/dtrack9.wav")",
      // The secondaries tracks have hits: they are mixed in, silent as they are.
      R"(sox -m -v .60 "/opt/tam bo/dtrack2.wav" -v .60 "/opt/tam bo/dtrack4.wav" -v .60 "/opt/tam bo/dtrack6.wav" -v .60 "/opt/tam bo/dtrack9.wav" "/opt/tam bo/final.wav")",
  };
  // Each of the ten track files is deleted, the wav files first and then the aiff files, whether
  // or not the track was mixed.
  for (const char* ext : {"wav", "aiff"}) {
    for (int n = 0; n < 10; ++n) {
      expected.push_back(std::string(R"(del "/opt/tam bo/dtrack)") + std::to_string(n) + "." + ext + "\"");
    }
  }
  // Drum files are deleted for each present slot, including 9 and 19, which were never converted
  // because their drums steer.
  for (const char* drum : {"drum4", "drum5", "drum8", "drum9", "drum12", "drum13", "drum19"}) {
    expected.push_back(std::string(R"(del "/opt/tam bo/)") + drum + ".aiff\"");
  }
  expected.push_back(R"(del "/opt/tam bo/dtrack.aiff")");
  expected.push_back(R"(del "/opt/tam bo/5.aiff")");
  ExpectPlan(expected);
  // Placing beats leaves the steering flags as they were set.
  EXPECT_EQ(job.body.secondary5, 1);
  EXPECT_EQ(job.body.secondary10, 1);
}

// Reverse mode with a single hit at 0 ms.
TEST_F(RenderPlanTest, ReverseModeHitAtZeroEndsFiveSecondsIn) {
  RenderJob job = OldLayoutJob();
  // Reverse adds three canvas extensions, logged as 0, 5000 and 10000, even though the latest hit
  // is 0.
  job.settings.reverse = 1;
  SetSample(job, 0, R"(Samples\kick.wav)");
  SetHits(job, 1, {0});

  EXPECT_TRUE(RunStages(job));
  // The template appended to the canvas in place; it is recorded three times below.
  const std::string extend =
      R"(sox.exe "/opt/tam bo/5.aiff"  "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack.aiff")";
  // The clip up to the 5 s cut is reversed, the sample is mixed over it at .5, and the result is
  // reversed back and joined with the rest. After the second reverse the sample is itself reversed
  // and ends at the cut instead of starting there.
  ExpectPlan({
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/5.aiff")",
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/dtrack.aiff")",
      extend, extend, extend,
      R"(sox  "/opt/tam bo/Samples\kick.wav" -c 1 -r 44100 "/opt/tam bo/drum0.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack4.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack3.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack2.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack1.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(sox "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/clip2.aiff" trim 5.000000)",
      R"(sox "/opt/tam bo/dtrack0.aiff"   "/opt/tam bo/clip1.aiff" trim 0 5.000000)",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/temp.aiff" reverse)",
      R"(sox -m -v .5 "/opt/tam bo/drum0.aiff" -v 1 "/opt/tam bo/temp.aiff"  "/opt/tam bo/clip1.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/temp.aiff" reverse)",
      R"(sox -v 1 "/opt/tam bo/temp.aiff" "/opt/tam bo/clip2.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/clip1.aiff")",
      R"(del "/opt/tam bo/clip2.aiff")",
      R"(del "/opt/tam bo/temp.aiff")",
      R"(sox -v .7 "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/dtrack0.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack1.aiff" "/opt/tam bo/dtrack1.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/dtrack2.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack3.aiff" "/opt/tam bo/dtrack3.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack4.aiff" "/opt/tam bo/dtrack4.wav")",
      R"(sox -m -v .60 "/opt/tam bo/dtrack0.wav" "/opt/tam bo/final.wav")",
      R"(del "/opt/tam bo/dtrack0.wav")",
      R"(del "/opt/tam bo/dtrack1.wav")",
      R"(del "/opt/tam bo/dtrack2.wav")",
      R"(del "/opt/tam bo/dtrack3.wav")",
      R"(del "/opt/tam bo/dtrack4.wav")",
      R"(del "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/dtrack1.aiff")",
      R"(del "/opt/tam bo/dtrack2.aiff")",
      R"(del "/opt/tam bo/dtrack3.aiff")",
      R"(del "/opt/tam bo/dtrack4.aiff")",
      R"(del "/opt/tam bo/drum0.aiff")",
      R"(del "/opt/tam bo/dtrack.aiff")",
      R"(del "/opt/tam bo/5.aiff")",
  });
  EXPECT_EQ(stage.log.str(), "x= 0\nx= 5000\nx= 10000\n");
}

// At another rate the template is converted rather than copied, so the
// canvas is five seconds a copy at that rate, and every sample is converted
// to it; the rest of the plan is as at 44100 Hz, times in seconds.
TEST_F(RenderPlanTest, AnotherRateConvertsTheTemplateAndEverySample) {
  // At 48000 Hz both template lines become sox conversions with -r 48000, and the sample uses -r
  // 48000. With the latest hit at 1234 ms no extension line appears.
  RenderJob job = OldLayoutJob();
  job.options.rate = 48000;
  SetSample(job, 0, R"(Samples\kick.wav)");
  SetHits(job, 1, {1234});

  EXPECT_TRUE(RunStages(job));
  ExpectPlan({
      R"(sox "/opt/tam bo/5.dat" -r 48000 "/opt/tam bo/5.aiff")",
      R"(sox "/opt/tam bo/5.dat" -r 48000 "/opt/tam bo/dtrack.aiff")",
      R"(sox  "/opt/tam bo/Samples\kick.wav" -c 1 -r 48000 "/opt/tam bo/drum0.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack4.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack3.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack2.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack1.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(sox "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/clip2.aiff" trim 1.234000)",
      R"(sox "/opt/tam bo/dtrack0.aiff"   "/opt/tam bo/clip1.aiff" trim 0 1.234000)",
      R"(sox -m -v 1 "/opt/tam bo/drum0.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/clip1.aiff")",
      R"(del "/opt/tam bo/clip2.aiff")",
      R"(del "/opt/tam bo/clip3.aiff")",
      R"(sox -v .7 "/opt/tam bo/dtrack0.aiff" "/opt/tam bo/dtrack0.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack1.aiff" "/opt/tam bo/dtrack1.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack2.aiff" "/opt/tam bo/dtrack2.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack3.aiff" "/opt/tam bo/dtrack3.wav")",
      R"(sox -v .7 "/opt/tam bo/dtrack4.aiff" "/opt/tam bo/dtrack4.wav")",
      R"(sox -m -v .60 "/opt/tam bo/dtrack0.wav" "/opt/tam bo/final.wav")",
      R"(del "/opt/tam bo/dtrack0.wav")",
      R"(del "/opt/tam bo/dtrack1.wav")",
      R"(del "/opt/tam bo/dtrack2.wav")",
      R"(del "/opt/tam bo/dtrack3.wav")",
      R"(del "/opt/tam bo/dtrack4.wav")",
      R"(del "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/dtrack1.aiff")",
      R"(del "/opt/tam bo/dtrack2.aiff")",
      R"(del "/opt/tam bo/dtrack3.aiff")",
      R"(del "/opt/tam bo/dtrack4.aiff")",
      R"(del "/opt/tam bo/drum0.aiff")",
      R"(del "/opt/tam bo/dtrack.aiff")",
      R"(del "/opt/tam bo/5.aiff")",
  });
}

TEST_F(RenderPlanTest, TimeZeroHitInNormalModeThenOneMillisecond) {
  RenderJob job = OldLayoutJob();
  SetSample(job, 1, R"(Samples\snare.wav)");
  // A hit at 0 has no part before it to trim. Its sample is therefore mixed over a temp copy of
  // the whole track. The hit at 1 ms then uses the usual split at 0.001000 s.
  SetHits(job, 2, {0, 1});

  PreparedSamples samples;
  ASSERT_TRUE(PrepareCanvasAndSamples(job, stage.env, samples));
  // Drops the preparing stage's lines so the plan below holds placement alone; samples still keeps
  // what preparing converted.
  runner.Clear();
  PlaceBeats(job, stage.env, samples);
  ExpectPlan({
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack4.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack3.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack2.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack1.aiff")",
      R"(copy "/opt/tam bo/dtrack1.aiff" "/opt/tam bo/temp.aiff")",
      R"(sox -m -v 1 "/opt/tam bo/drum1.aiff" -v 0 "/opt/tam bo/temp.aiff"   "/opt/tam bo/dtrack1.aiff")",
      R"(del "/opt/tam bo/temp.aiff")",
      R"(sox "/opt/tam bo/dtrack1.aiff" "/opt/tam bo/clip2.aiff" trim 0.001000)",
      R"(sox "/opt/tam bo/dtrack1.aiff"   "/opt/tam bo/clip1.aiff" trim 0 0.001000)",
      R"(sox -m -v 1 "/opt/tam bo/drum1.aiff" -v 0 "/opt/tam bo/clip2.aiff"   "/opt/tam bo/clip3.aiff")",
      R"(sox "/opt/tam bo/clip1.aiff" "/opt/tam bo/clip3.aiff"   "/opt/tam bo/dtrack1.aiff")",
      R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")",
      R"(del "/opt/tam bo/clip1.aiff")",
      R"(del "/opt/tam bo/clip2.aiff")",
      R"(del "/opt/tam bo/clip3.aiff")",
  });
  // Drum 2's status is said again at its hit at 0 ms: once in plain lines.
  EXPECT_EQ(stage.console.text(),
            "Constructing Drum 5\nConstructing Drum 4\nConstructing Drum 3\n"
            "Constructing Drum 2\nConstructing Drum 1\n");
}

TEST_F(RenderPlanTest, ReverbStereoMixdown) {
  RenderJob job = NewLayoutJob();
  job.settings.stereo = 1;
  job.settings.reverb = 1;
  job.settings.pan_map[0].pan_text = "-0.3";
  job.settings.pan_map[9].pan_text = "0.7";
  SetSample(job, 0, R"(Samples\kick.wav)");
  SetSample(job, 18, R"(Samples\bell.wav)");
  SetHits(job, 1, {1000});
  SetHits(job, 10, {2000});

  // Only the mixdown stage runs. It works from the job alone, so track paths and the present slots
  // 0 and 18 appear even though nothing was prepared.
  EXPECT_TRUE(MixDownAndCleanUp(job, stage.env));
  Lines expected;
  for (int n = 0; n < 10; ++n) {
    // Identity map: track 0 takes "-0.3", track 9 takes "0.7" and the others take "0.0".
    const std::string pan = n == 0 ? "-0.3" : n == 9 ? "0.7" : "0.0";
    expected.push_back(R"(sox "/opt/tam bo/dtrack)" + std::to_string(n) + R"(.aiff" -c 2 "/opt/tam bo/dtrack)" +
                       std::to_string(n) + R"(.wav" pan )" + pan);
  }
  // Only tracks 0 and 9 have hits and are mixed. Reverb adds its effect arguments after the output
  // file.
  expected.push_back(
      R"(sox -m -v .60 "/opt/tam bo/dtrack0.wav" -v .60 "/opt/tam bo/dtrack9.wav" "/opt/tam bo/final.wav" reverb 60 50 100 100)");
  for (const char* ext : {"wav", "aiff"}) {
    for (int n = 0; n < 10; ++n) {
      expected.push_back(R"(del "/opt/tam bo/dtrack)" + std::to_string(n) + "." + ext + "\"");
    }
  }
  expected.push_back(R"(del "/opt/tam bo/drum0.aiff")");
  expected.push_back(R"(del "/opt/tam bo/drum18.aiff")");
  expected.push_back(R"(del "/opt/tam bo/dtrack.aiff")");
  expected.push_back(R"(del "/opt/tam bo/5.aiff")");
  ExpectPlan(expected);
}

TEST_F(RenderPlanTest, BeatCellsShowRecordedTimesAndSecondariesLabel) {
  // A terminal Screen writes escape sequences to this collecting console. The env reuses the
  // fixture's runner, files, log, clock, input and encoder.
  testing::CollectingConsole console;
  Screen screen(console, /*terminal=*/true);
  RenderEnv env{runner, files, screen, stage.log, stage.clock, stage.input, stage.encoder};
  RenderJob job = NewLayoutJob();
  job.settings.reverse = 1;  // reverse: cells still show the recorded time
  job.body.secondary5 = 1;
  for (int slot : {4, 5, 12}) SetSample(job, slot, "Samples\\s.wav");
  SetHits(job, 3, {1500, 2500});
  SetHits(job, 5, {1000, 2000});
  SetHits(job, 7, {0});

  PreparedSamples samples;
  ASSERT_TRUE(PrepareCanvasAndSamples(job, env, samples));
  PlaceBeats(job, env, samples);
  // Each CSI escape sequence becomes "|", so the words left over can be matched in order.
  const std::string visible = std::regex_replace(console.text(), std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "|");
  std::vector<std::string> events;
  // Matches status lines, beat cells in ms and the secondaries label.
  const std::regex event("Constructing Drum \\d+|\\d+ms|Secondaries");
  for (auto it = std::sregex_iterator(visible.begin(), visible.end(), event); it != std::sregex_iterator(); ++it) {
    events.push_back(it->str());
  }
  // Drum 5 steers, and it shows the Secondaries label with no ms cells. Drum 7's hit at 0 and drum
  // 3's hits at 1500 and 2500 show their recorded times.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "Constructing Drum 10", "Constructing Drum 9", "Constructing Drum 8",
                        "Constructing Drum 7", "0ms", "Constructing Drum 6", "Constructing Drum 5",
                        "Secondaries", "Constructing Drum 4", "Constructing Drum 3", "1500ms",
                        "2500ms", "Constructing Drum 2", "Constructing Drum 1"}));
}

TEST_F(RenderPlanTest, CanvasExtensionCoversTheLastHit) {
  // Each case gives the latest hit, the reverse flag and the log it must produce, one line per
  // extension. The cases pin the edges: up to 2500 ms there is no extension, 2501 to 7500 gives
  // one, and 7501 gives two. Reverse first adds three, logged as 0, 5000 and 10000, so 2501 with
  // reverse makes four.
  struct Case {
    uint32_t max_hit_time;
    uint8_t reverse;
    const char* log;
  } cases[] = {
      {0, 0, ""},
      {0, 1, "x= 0\nx= 5000\nx= 10000\n"},
      {2500, 0, ""},
      {2501, 0, "x= 15000\n"},
      {7500, 0, "x= 15000\n"},
      {7501, 0, "x= 15000\nx= 20000\n"},
      {2500, 1, "x= 0\nx= 5000\nx= 10000\n"},
      {2501, 1, "x= 0\nx= 5000\nx= 10000\nx= 15000\n"},
  };
  // A fresh runner and env for each case, so lines and log do not carry over between cases.
  for (const Case& c : cases) {
    RecordingRunner run;
    StageEnv env(run, files);
    RenderJob job = OldLayoutJob();
    job.body.max_hit_time = c.max_hit_time;
    job.settings.reverse = c.reverse;
    PreparedSamples samples;
    ASSERT_TRUE(PrepareCanvasAndSamples(job, env.env, samples));
    EXPECT_EQ(env.log.str(), c.log) << c.max_hit_time << " reverse " << int{c.reverse};
    // Extension lines are the ones starting "sox.exe ", and their count must equal the number of
    // log lines; for 7501 ms that is 2.
    const auto extensions = std::count_if(run.lines().begin(), run.lines().end(), [](const std::string& l) {
      return l.rfind("sox.exe ", 0) == 0;
    });
    EXPECT_EQ(extensions, std::count(c.log, c.log + std::strlen(c.log), '\n'));
  }
}

TEST_F(RenderPlanTest, SecondaryFlagsAndSampleSkips) {
  // Drum 5 steers but has no hits: its flag is cleared and slot 9 converted.
  // Drum 10's flag is 2, not 1: slot 19 is converted and track 10 is built.
  RenderJob job = NewLayoutJob();
  job.body.secondary5 = 1;
  job.body.secondary10 = 2;
  // Slots 8 and 9 belong to drum 5, and slots 18 and 19 to drum 10; all four get names.
  for (int slot : {8, 9, 18, 19}) SetSample(job, slot, "Samples\\x" + std::to_string(slot) + ".wav");
  // Drum 10's hits in list order are 1000, 3000 and 2000.
  SetHits(job, 10, {1000, 3000, 2000});

  PreparedSamples samples;
  ASSERT_TRUE(PrepareCanvasAndSamples(job, stage.env, samples));
  // Cleared because drum 5 has no hits, while drum 10's flag of 2 is left as it is.
  EXPECT_EQ(job.body.secondary5, 0);
  EXPECT_EQ(job.body.secondary10, 2);
  Lines converted;
  for (const std::string& line : runner.lines()) {
    // Keeps the text after the last slash of each sample conversion, closing quote included.
    if (line.find("-c 1 -r 44100") != std::string::npos) converted.push_back(line.substr(line.rfind('/') + 1));
  }
  EXPECT_EQ(converted, (Lines{"drum8.aiff\"", "drum9.aiff\"", "drum18.aiff\"", "drum19.aiff\""}));

  // Track 10 takes its windows from its own list: 1000-3000.
  runner.Clear();
  PlaceBeats(job, stage.env, samples);
  Lines mixed_in;
  for (const std::string& line : runner.lines()) {
    // For each placement mix, takes the sample file name up to its extension.
    if (line.rfind("sox -m -v 1 ", 0) != 0) continue;
    const size_t at = line.find("drum");
    mixed_in.push_back(line.substr(at, line.find('.', at) - at));
  }
  // The hits at 1000 and 3000 lie on the window's ends and take slot 18; 2000 lies inside it and
  // takes slot 19.
  EXPECT_EQ(mixed_in, (Lines{"drum18", "drum18", "drum19"}));
}

TEST_F(RenderPlanTest, MissingTemplateStopsBeforeAnyAudioWork) {
  // An empty file list, so the template is not found.
  ListedFiles nothing({});
  StageEnv env(runner, nothing);
  RenderJob job = OldLayoutJob();
  SetSample(job, 0, "Samples\\kick.wav");
  SetHits(job, 1, {100});
  PreparedSamples samples;
  EXPECT_FALSE(PrepareCanvasAndSamples(job, env.env, samples));
  // The template check comes before any command, so nothing is recorded.
  EXPECT_TRUE(runner.lines().empty());
  EXPECT_EQ(env.log.str(), "Cannot make the audio: the template /opt/tam bo/5.dat is missing\n");
  // The same message goes to both the console and the log.
  EXPECT_EQ(env.console.text(), env.log.str());
}

TEST_F(RenderPlanTest, TemplateThatCannotBeCopiedStopsAndTidiesUp) {
  // Only the canvas copy fails; the copy to 5.aiff just before it succeeds.
  runner.FailLine(R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/dtrack.aiff")", "not an audio file");
  RenderJob job = OldLayoutJob();
  PreparedSamples samples;
  EXPECT_FALSE(PrepareCanvasAndSamples(job, stage.env, samples));
  // After the failure the 5.aiff already made is deleted and nothing else runs. The dtrack.aiff
  // whose copy failed gets no del line.
  ExpectPlan({
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/5.aiff")",
      R"(copy "/opt/tam bo/5.dat" "/opt/tam bo/dtrack.aiff")",
      R"(del "/opt/tam bo/5.aiff")",
  });
  // The log adds the runner's failure text after the template path.
  EXPECT_EQ(stage.log.str(),
            "Cannot make the audio: the template /opt/tam bo/5.dat could not be copied: not an audio file\n");
}

TEST_F(RenderPlanTest, UnreadableSampleIsReportedOnceAndItsHitsLeftOut) {
  // Conversion of drum 1's sample fails, while drum 2's still succeeds.
  runner.FailLine(R"(sox  "/opt/tam bo/Samples\kick.wav" -c 1 -r 44100 "/opt/tam bo/drum0.aiff")",
                  "no such file");
  RenderJob job = OldLayoutJob();
  SetSample(job, 0, R"(Samples\kick.wav)");
  SetSample(job, 1, R"(Samples\snare.wav)");
  // Both hits, one of them at 0, are left out under a single warning.
  SetHits(job, 1, {100, 0});
  SetHits(job, 2, {200});

  EXPECT_TRUE(RunStages(job));
  // The warning shows the name as the pattern writes it and the path tried, with the backslash
  // turned into a slash.
  const std::string warning =
      "Drum 1: sample \"Samples\\kick.wav\" cannot be read (tried /opt/tam bo/Samples/kick.wav): "
      "no such file; its hits are left out\n";
  EXPECT_EQ(stage.log.str(), warning);
  EXPECT_NE(stage.console.text().find(warning), std::string::npos);
  // Track 1 stays the copy of the canvas; track 2 gets its hit.
  const Lines& lines = runner.lines();
  const auto track1 = std::find(lines.begin(), lines.end(),
                                R"(copy "/opt/tam bo/dtrack.aiff" "/opt/tam bo/dtrack0.aiff")");
  ASSERT_NE(track1, lines.end());
  // Track 1's canvas copy is followed straight away by clip cleanup, so no placement ran on it.
  EXPECT_EQ(*(track1 + 1), R"(del "/opt/tam bo/clip1.aiff")");
  // drum1 is mixed once, for drum 2's hit at 200, and drum0 is never mixed.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("drum1.aiff\" -v 0") != std::string::npos; }),
            1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("drum0.aiff\" -v 0") != std::string::npos; }),
            0);
}

TEST_F(RenderPlanTest, HitsWithoutANamedSampleGetOneWarningPerDrum) {
  // Drum 3's own sample (slot 4) is named, its secondary (slot 5) is not:
  // the two hits inside drum 5's window 1000-2000 are left out.
  RenderJob job = NewLayoutJob();
  job.body.secondary5 = 1;
  SetSample(job, 4, "Samples\\tom.wav");
  SetHits(job, 3, {500, 1200, 1800, 2500});
  SetHits(job, 5, {1000, 2000});
  SetHits(job, 1, {100});  // slot 0 names nothing either

  PreparedSamples samples;
  ASSERT_TRUE(PrepareCanvasAndSamples(job, stage.env, samples));
  PlaceBeats(job, stage.env, samples);
  // One line per drum, in the order drums are built, highest first. Drum 3 loses 1200 and 1800,
  // and drum 1 loses 100.
  EXPECT_EQ(stage.log.str(),
            "Drum 3: 2 hit(s) left out: the pattern names no sample for them\n"
            "Drum 1: 1 hit(s) left out: the pattern names no sample for them\n");
  // Only drum 3's hits at 500 and 2500, outside the window, are placed, using slot 4.
  EXPECT_EQ(std::count_if(runner.lines().begin(), runner.lines().end(),
                          [](const std::string& l) { return l.rfind("sox -m -v 1 ", 0) == 0; }),
            2);
}

TEST_F(RenderPlanTest, HitsPastSixHoursAreLeftOutWithAWarning) {
  RenderJob job = OldLayoutJob();
  // The limit is 21600000 ms, six hours: 4000000000 and 21600001 are past it and 21600000 is not.
  // max_hit_time is 4000000000 before the call.
  SetHits(job, 2, {1000, 4000000000u, 21600001, 21600000});
  SetHits(job, 4, {3000});
  LeaveOutLateHits(job, stage.env);
  // The kept hits stay in list order.
  EXPECT_EQ(job.body.hits[1], (std::vector<uint32_t>{1000, 21600000}));
  // Lowered to the latest kept hit.
  EXPECT_EQ(job.body.max_hit_time, 21600000u);
  // Counts 2 and names the first late hit in list order, 4000000000.
  EXPECT_EQ(stage.log.str(),
            "Drum 2: 2 hit(s) left out, later than 21600000 ms (first at 4000000000 ms)\n");
}

TEST_F(RenderPlanTest, MixdownWithoutHitsFailsLikeAnyLine) {
  for (uint8_t reverb : {0, 1}) {
    RecordingRunner run;
    // With no hits no track is mixed. The mix line then holds only the output file and, with
    // reverb on, the effect arguments, and the runner is told to fail it.
    const std::string mix = std::string(R"(sox -m "/opt/tam bo/final.wav")") +
                            (reverb ? " reverb 60 50 100 100" : "");
    run.FailLine(mix, "no input files");
    StageEnv env(run, files);
    RenderJob job = OldLayoutJob();
    job.settings.reverb = reverb;
    EXPECT_FALSE(MixDownAndCleanUp(job, env.env));
    // Index 5 follows the five per-track conversions of the old layout, so the mix line is still
    // run.
    EXPECT_EQ(run.lines().at(5), mix);
    // The log gives the stage's own reason, not the runner's failure text, and the same for both
    // reverb settings.
    EXPECT_EQ(env.log.str(), "Mixing down failed: no drum has a track with hits to mix\n");
  }
}

}  // namespace
}  // namespace tamboro
