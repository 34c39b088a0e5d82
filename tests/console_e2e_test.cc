// What the program prints when its output is not a terminal: plain lines,
// each status once, no progress records, warnings whole, the last line
// ended; a quiet run's errors on standard error; and a run that finds no
// sample at all saying where samples go.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// Builds the tamboro.cfg text: kit 0, the given output format, stereo on, one "=0.0" line for each
// of drums 1 to 10, then reverse and reverb off.
std::string Config(int format) {
  std::string config = "kit=0\nformat=" + std::to_string(format) + "\nstereo=1\n";
  for (int drum = 1; drum <= 10; ++drum) config += "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ConsoleE2eTest, PlainLinesShowEachStatusOnceWholeAndEndTheLastLine) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(1));  // MP3: the encoder's progress
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  folder.WriteFile("Samples/snare.wav", testing::WavBytes(testing::TestSignal(44100, 1, 6000, 3)));
  // 150 letters plus ".wav": the sample is never written, and its warning runs long enough that a
  // line cut short would fail the ends_with check below.
  const std::string long_file = std::string(150, 'n') + ".wav";
  const std::string pattern = folder.WriteFile(
      "song.ktb", KtbBuilder::NewLayout()
                      .Sample(0, "Samples\\kick.wav")
                      .Hits(0, {0, 500, 1000})  // a hit at 0 ms draws its drum's status again
                      .Sample(2, "Samples\\snare.wav")
                      .Hits(1, {250, 750})
                      .Sample(4, "Samples\\" + long_file)
                      .Hits(2, {100})
                      .Build());
  const ProgramRun run = folder.Run({pattern});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  // A '\r' would mean a progress record redrawn in place, which has no place in a pipe.
  EXPECT_EQ(run.out.find('\r'), std::string::npos) << "progress records in a pipe";
  // The MP3 encoder's banner is still expected, as a plain line.
  EXPECT_NE(run.out.find("lame_enc Engine "), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n")) << run.out;

  const std::vector<std::string> lines = Lines(run.out);
  const std::string warning = "Drum 3: sample \"Samples\\" + long_file + "\" cannot be read (tried " +
                              folder.dir() + "Samples/" + long_file + "): ";
  // `last` keeps the previous non-empty status line; empty lines are skipped without resetting it,
  // so "A", "", "A" still counts as a repeat.
  std::string last;
  std::vector<std::string> repeated;
  int whole_warnings = 0;
  bool closed = false;
  for (const std::string& line : lines) {
    // Lines from "Created" on are the summary, which restates the warning, so they are kept out of
    // the repeat check.
    if (line == "Created") closed = true;
    // Counted before the `closed` check so that both the status-area form and the summary's "- "
    // form are seen; exactly two are expected.
    if (line.starts_with(warning) || line.starts_with("- " + warning)) {
      EXPECT_TRUE(line.ends_with("; its hits are left out")) << line;
      ++whole_warnings;
    }
    if (closed || line.empty()) continue;
    if (line == last) repeated.push_back(line);
    last = line;
  }
  EXPECT_TRUE(closed) << run.out;
  EXPECT_EQ(repeated, std::vector<std::string>{}) << "status lines repeated:\n" << run.out;
  EXPECT_EQ(whole_warnings, 2) << "in the status area and in the summary:\n" << run.out;
  EXPECT_NE(run.out.find("\nCleaning up\n"), std::string::npos);
}

// -q: every error on standard error, one line each after "tamboro: ";
// nothing on standard output that would pass for a result.
TEST(ConsoleE2eTest, AQuietRunSaysEachErrorOnStandardError) {
  // Each case gets a fresh folder built from `contents`, then runs with -q and the case's
  // arguments, and must exit with code 1.
  struct Case {
    const char* name;
    ProgramFolder::Contents contents;
    std::vector<std::string> args;  // after -q; "<dir>" stands for the folder
    std::string err;                // the whole of standard error; "<dir>" likewise
    // Set only when the system adds words after the program's own, as for the format 7 case;
    // standard error is then checked by its start, as one ended line.
    const char* err_start = nullptr;  // or how it starts, when the rest is the system's
  };
  const Case cases[] = {
      {"template missing", {.template_file = false}, {"<dir>song.ktb", "2"},
       "tamboro: Cannot make the audio: the template <dir>5.dat is missing\n"},
      {"pattern missing", {}, {"<dir>gone.ktb"},
       "tamboro: Error opening KTB file: <dir>gone.ktb: No such file or directory\n"},
      {"not a pattern", {}, {"<dir>song.txt"}, "tamboro: Not a .KTB FILE\n"},
      {"configuration missing", {.config_file = false}, {"<dir>song.ktb"},
       "tamboro: Error opening config file: <dir>tamboro.cfg: No such file or directory\n"},
      {"output refused", {}, {"-o", "<dir>none/x.wav", "<dir>song.ktb"},
       "tamboro: The output folder <dir>none/ does not exist\n"},
      {"output not made", {}, {"<dir>song.ktb", "7"}, "",
       "tamboro: Failed to create <dir>song_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder(c.contents);
    // Replaces every "<dir>" with the folder path, so the expected texts name the folder each case
    // really uses.
    const auto in_folder = [&](std::string text) {
      for (size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>")) {
        text.replace(at, 5, folder.dir());
      }
      return text;
    };
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100}).Build();
    folder.WriteFile("song.ktb", pattern);
    // The same bytes under a .txt name, so the "not a pattern" case is refused by the name alone,
    // not the content.
    folder.WriteFile("song.txt", pattern);
    std::vector<std::string> args = {"-q"};
    for (const std::string& arg : c.args) args.push_back(in_folder(arg));
    const ProgramRun run = folder.Run(args, "", 20);
    EXPECT_EQ(run.exit_code, 1);
    if (c.err_start == nullptr) {
      EXPECT_EQ(run.err, in_folder(c.err));
    } else {
      EXPECT_TRUE(run.err.starts_with(in_folder(c.err_start))) << run.err;
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    }
    // With -q, standard output must hold none of these words, so nothing there could be taken for
    // a result.
    for (const char* not_there : {"Created", "Error", "Failed", "Not a"}) {
      EXPECT_EQ(run.out.find(not_there), std::string::npos) << run.out;
    }
  }
}

// An empty Samples folder: said once, naming where a pattern's names lead.
TEST(ConsoleE2eTest, NoSampleFoundNamesTheHomeFolder) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(2));
  // The file makes the Samples folder exist while holding no sample at all.
  folder.WriteFile("Samples/readme.txt", "");
  const std::string pattern = folder.WriteFile(
      "song.ktb",
      KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {100}).Sample(2, "Samples\\snare.wav").Hits(1, {300}).Build());
  // The hint names the first drum's sample, mapping its backslash name onto the home folder.
  const std::string hint = "No sample was found in the home folder " + folder.dir() +
                           ": a pattern's Samples\\kick.wav is " + folder.dir() + "Samples/kick.wav";

  const ProgramRun plain = folder.Run({pattern});
  EXPECT_NE(plain.out.find("\n" + hint + "\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\n- " + hint + "\n"), std::string::npos) << "in the summary:\n" << plain.out;
  EXPECT_NE(folder.Log().find("\n" + hint + "\n"), std::string::npos) << folder.Log();

  // A quiet run must give the hint exactly once, on standard error after "tamboro: ".
  const ProgramRun quiet = folder.Run({"-q", pattern});
  const std::vector<std::string> errors = Lines(quiet.err);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "tamboro: " + hint), 1) << quiet.err;

  // One sample there, the other not: only that one is named.
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  // With kick.wav present, the hint is gone and only the missing snare is warned about, as drum 2.
  const ProgramRun one_found = folder.Run({pattern});
  EXPECT_EQ(one_found.out.find("No sample was found"), std::string::npos) << one_found.out;
  EXPECT_NE(one_found.out.find("Drum 2: sample \"Samples\\snare.wav\" cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace tamboro
