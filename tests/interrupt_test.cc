// A run cut short by a signal: at any point, nothing it was writing is left
// behind, an earlier output of the same name stays as it was, the log says
// "Interrupted", and the program ends by that same signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "render/output_names.h"
#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"
#include "support/tmux_session.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// Five drums striking every 150 ms for ten minutes: long enough in every
// stage to be stopped at will.
std::string LongPattern() {
  KtbBuilder pattern = KtbBuilder::OldLayout();
  for (int slot = 0; slot < 5; ++slot) pattern.Sample(slot, "Samples\\kick.wav");
  for (int drum = 0; drum < 5; ++drum) {
    std::vector<uint32_t> hits;
    for (uint32_t t = 30 * drum; t < 600'000; t += 150) hits.push_back(t);
    pattern.Hits(drum, hits);
  }
  return pattern.Build();
}

struct Case {
  const char* name;
  int signal;
  const char* format;     // a code of settings/output_format.cc's table
  const char* extension;
  const char* when;       // the status line after which the signal is sent
};

class InterruptTest : public ::testing::TestWithParam<Case> {};

TEST_P(InterruptTest, LeavesNothingAndEndsByTheSignal) {
  const Case& c = GetParam();
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", LongPattern());
  // Earlier outputs under the names this run may take (this minute or the next).
  std::vector<std::string> earlier;
  for (std::time_t t : {std::time(nullptr), std::time(nullptr) + 60}) {
    earlier.push_back("song" + OutputSuffix(t) + c.extension);
    folder.WriteFile(earlier.back(), "an earlier song");
  }

  bool sent = false;
  const ProgramRun run = folder.RunWatching({pattern, c.format}, [&](int pid, const std::string& out) {
    if (!sent && out.find(c.when) != std::string::npos) {
      sent = true;
      kill(pid, c.signal);
    }
  });
  ASSERT_TRUE(sent) << "never reached \"" << c.when << "\"\n" << run.out.substr(0, 2000);
  EXPECT_EQ(run.signal, c.signal) << "exit " << run.exit_code;
  EXPECT_FALSE(run.timed_out);

  std::vector<std::string> expected = {"5.dat", "Samples/kick.wav", "ktblog.txt", "song.ktb",
                                       "tamboro", "tamboro.cfg"};
  expected.insert(expected.end(), earlier.begin(), earlier.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Files(), expected);  // no temporary file, no final.wav, no new output
  for (const std::string& name : earlier) EXPECT_EQ(folder.ReadFile(name), "an earlier song");
  const std::string log = folder.Log();
  EXPECT_TRUE(log.ends_with("\nInterrupted\n")) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, InterruptTest,
    ::testing::Values(Case{"IntWhileBuildingTracks", SIGINT, "2", ".wav", "Constructing Drum 3"},
                      Case{"HupWhileBuildingTracks", SIGHUP, "3", ".aiff", "Constructing Drum 3"},
                      Case{"TermWhileMixingDown", SIGTERM, "2", ".wav", "Mixing down tracks"},
                      Case{"IntWhileMixingDownToAiff", SIGINT, "3", ".aiff", "Mixing down tracks"},
                      Case{"IntWhileMixingDownToFlac", SIGINT, "4", ".flac", "Mixing down tracks"},
                      Case{"TermWhileMixingDownToOgg", SIGTERM, "5", ".ogg", "Mixing down tracks"},
                      Case{"IntWhileEncodingMp3", SIGINT, "1", ".mp3", "lame_enc Engine"},
                      // Plain lines show no progress: the encoder's last line before it starts.
                      Case{"TermWhileEncodingMp3", SIGTERM, "1", ".mp3", "lame_enc homepage at "}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C in a real terminal (tmux): the shell gets its prompt back on a line
// of its own, with the status of SIGINT, and the terminal is usable.
TEST(InterruptTerminalTest, CtrlCGivesTheShellAlineOfItsOwnAndTheSignalStatus) {
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  folder.WriteFile("song.ktb", LongPattern());
  // The shell itself lives on through Ctrl-C (a trap), as an interactive one
  // does; its children get the default action. The status goes right after
  // whatever the program left on its line.
  const testing::TmuxSession tmux(folder.Path("tmux.sock"), 80, 24,
                                  "bash -c 'trap true INT; cd \"" + folder.dir() +
                                      "\" && ./tamboro song.ktb 1; printf STATUS=%s $?; sleep 60'");
  ASSERT_TRUE(tmux.started());
  std::string screen = tmux.WaitFor("Done: ");
  ASSERT_NE(screen.find("Done: "), std::string::npos) << "never started encoding\n" << screen;
  ASSERT_TRUE(tmux.SendKeys("C-c"));
  screen = tmux.WaitFor("STATUS=", 5000);
  // The status stands alone on its line: nothing the program wrote is left
  // beside it.
  const size_t status = screen.find("\nSTATUS=");
  ASSERT_NE(status, std::string::npos) << screen;
  const std::string line = screen.substr(status + 1, screen.find('\n', status + 1) - status - 1);
  EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), "STATUS=130") << screen;
  EXPECT_TRUE(folder.Log().ends_with("\nInterrupted\n"));
  for (const std::string& file : folder.Files()) {
    EXPECT_EQ(file.find(".tamboro-"), std::string::npos) << file;
    EXPECT_EQ(file.find(".mp3"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace tamboro
