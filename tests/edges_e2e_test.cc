// The edges outside the delivered files: the log never written through a
// link someone else put at its name, a file-size limit taken as a failed
// write, a log that could not be written whole said so, and a signal that
// comes once every output is in place changing nothing, and no library
// taken from the folder a pattern is converted in.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;
using testing::KtbBuilder;

std::string WavConfig() {
  std::string config = "kit=0\nformat=2\nstereo=0\n";
  for (int drum = 1; drum <= 10; ++drum) config += std::to_string(drum) + "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}

class EdgesE2eTest : public ::testing::Test {
 protected:
  EdgesE2eTest() {
    folder_.WriteFile("tamboro.cfg", WavConfig());
    folder_.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  }
  std::string Pattern(std::vector<uint32_t> hits = {100, 600}) {
    return folder_.WriteFile("song.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, hits).Build());
  }
  // What is left of the run's own making besides its outputs: temporary files.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const std::string& file : folder_.Files()) {
      if (file.find(".tmp") != std::string::npos || file.find(".ktblog-") != std::string::npos) left.push_back(file);
    }
    return left;
  }
  ProgramFolder folder_;
};

// A library at a name the program loads, in the folder it runs in, is not
// loaded: the program stores no search path the loader could read as the
// current folder. Planted here: a real library (the tag writer's module)
// named as libsndfile, which the program could not start with.
TEST_F(EdgesE2eTest, ALibraryInTheCurrentFolderIsNotLoaded) {
  const std::string module = std::string(TAMBORO_BUILD_DIR) + "/tamboro-tags.so";
  if (!fs::exists(module)) GTEST_SKIP() << "no shared module in this build to plant";
  fs::copy_file(module, folder_.Path("libsndfile.so.1"));
  const std::string pattern = Pattern();
  const ProgramRun run = folder_.Run({"-q", pattern});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  int made = 0;
  for (const std::string& file : folder_.Files()) made += file.starts_with("song_") && file.ends_with(".wav");
  EXPECT_EQ(made, 1);
}

// Someone who may write the home folder (here: the user nobody, who owns it
// and the link) points the log's name at a file of root's; the next run, as
// whoever runs it, replaces the link and leaves that file alone.
TEST_F(EdgesE2eTest, ALinkAtTheLogsNameIsReplacedNeverFollowed) {
  const std::string pattern = Pattern();
  const std::string victim = folder_.WriteFile("../victim.txt", "root's own\n");
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(victim.c_str(), folder_.Path("ktblog.txt").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), folder_.Path("ktblog-song.txt").c_str()), 0);
  if (::geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody to play the attacker";
    for (const char* name : {"", "ktblog.txt", "ktblog-song.txt"}) {
      ASSERT_EQ(::lchown(folder_.Path(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << name;
    }
  }
  const std::string other = folder_.WriteFile("b.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\kick.wav").Hits(0, {5}).Build());

  const ProgramRun single = folder_.Run({"-q", pattern});
  EXPECT_EQ(single.exit_code, 0) << single.out << single.err;
  EXPECT_EQ(folder_.ReadFile("../victim.txt"), "root's own\n");
  EXPECT_FALSE(fs::is_symlink(folder_.Path("ktblog.txt")));
  EXPECT_EQ(folder_.Log().rfind("TAMBORO v.97a\n", 0), 0u);

  // A batch's own logs and its table likewise.
  ASSERT_EQ(::unlink(folder_.Path("ktblog.txt").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), folder_.Path("ktblog.txt").c_str()), 0);
  const ProgramRun batch = folder_.Run({pattern, other});
  EXPECT_EQ(batch.exit_code, 0) << batch.out;
  EXPECT_EQ(folder_.ReadFile("../victim.txt"), "root's own\n");
  EXPECT_FALSE(fs::is_symlink(folder_.Path("ktblog-song.txt")));
  EXPECT_FALSE(fs::is_symlink(folder_.Path("ktblog.txt")));
  EXPECT_TRUE(Leftovers().empty());
}

// A file-size limit (ulimit -f) used to kill the run by SIGXFSZ, leaving a
// temporary file and a log cut short without a word.
TEST_F(EdgesE2eTest, AFileSizeLimitIsAFailedWriteThatIsSaid) {
  std::vector<uint32_t> hits;
  for (uint32_t t = 0; t < 4000; ++t) hits.push_back(t * 3);  // a log of some 20 KB
  const std::string pattern = Pattern(hits);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 16 * 1024;
  // The child inherits the limit and the default action of SIGXFSZ; this
  // process writes nothing while it holds.
  const auto previous = std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const ProgramRun run = folder_.Run({pattern});
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.out.find("\nFailed to create\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nThe log " + folder_.Path("ktblog.txt") + " is incomplete: File too large\n"),
            std::string::npos)
      << run.out.substr(run.out.size() > 600 ? run.out.size() - 600 : 0);
  EXPECT_TRUE(Leftovers().empty());
}

// Once the outputs are in place, a signal has nothing left to stop: the
// closing lines are finished and the run reports success.
TEST_F(EdgesE2eTest, ASignalAfterDeliveryEndsTheRunAsASuccess) {
  const std::string pattern = Pattern();
  bool sent = false;
  const ProgramRun run = folder_.RunWatching({"--midi", "--plot", folder_.Path("song.svg"), pattern},
                                             [&](int pid, const std::string& out) {
                                               if (!sent && out.find("..hopefully") != std::string::npos) {
                                                 sent = true;
                                                 kill(pid, SIGINT);
                                               }
                                             });
  ASSERT_TRUE(sent) << run.out;
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::string log = folder_.Log();
  EXPECT_EQ(log.find("Interrupted"), std::string::npos) << log;
}

// Two Ctrl-C in quick succession: the second ends the run at once, and the
// handler itself removes the temporary file the unwinding had no time for.
TEST_F(EdgesE2eTest, ASecondSignalLeavesNoTemporaryFile) {
  std::vector<uint32_t> hits;
  for (uint32_t t = 0; t < 240000; t += 250) hits.push_back(t);  // four minutes to encode
  const std::string pattern = Pattern(hits);
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool sent = false;
    const ProgramRun run = folder_.RunWatching({pattern, "1"}, [&](int pid, const std::string& out) {
      if (!sent && out.find("lame_enc homepage at") != std::string::npos) {
        sent = true;
        kill(pid, SIGINT);
        kill(pid, SIGINT);
      }
    });
    ASSERT_TRUE(sent) << run.out;
    EXPECT_EQ(run.signal, SIGINT) << "exit " << run.exit_code;
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  }
}

// Two batches of the same patterns at once: each pattern's log is whole,
// one under its own name and one under the next.
TEST_F(EdgesE2eTest, TwoBatchesAtOnceKeepEachTheirOwnLogs) {
  std::vector<uint32_t> hits;
  for (uint32_t t = 0; t < 120000; t += 50) hits.push_back(t);  // long enough for the two to meet
  const std::string a = Pattern(hits);
  const std::string b = folder_.WriteFile("b.ktb", folder_.ReadFile("song.ktb"));
  ProgramRun first;
  std::thread other([&] { first = folder_.Run({"-j", "1", a, b}); });
  const ProgramRun second = folder_.Run({"-j", "1", a, b});
  other.join();
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(second.exit_code, 0) << second.out;
  int whole = 0;
  for (const char* name : {"ktblog-song.txt", "ktblog-song-2.txt", "ktblog-b.txt", "ktblog-b-2.txt"}) {
    if (!folder_.Exists(name)) continue;
    const std::string log = folder_.ReadFile(name);
    EXPECT_EQ(log.rfind("TAMBORO v.97a\n", 0), 0u) << name;
    EXPECT_NE(log.find("\nOperations took "), std::string::npos) << name << " is cut";
    EXPECT_EQ(log.find("TAMBORO v.97a", 1), std::string::npos) << name << " holds two runs";
    ++whole;
  }
  // Where the two met on a pattern, each kept a log of its own.
  EXPECT_GE(whole, 2);
  EXPECT_TRUE(folder_.Exists("ktblog-song-2.txt") || folder_.Exists("ktblog-b-2.txt")) << "the batches never met";
}

// What is at a sample's or the template's name, when it is no file, is said
// as what it is, never as missing; nothing waits on a pipe.
TEST_F(EdgesE2eTest, WhatIsNoFileIsSaidAsWhatItIs) {
  const std::string pattern = folder_.WriteFile(
      "song.ktb", KtbBuilder::NewLayout()
                      .Sample(0, "Samples\\pipe.wav")
                      .Sample(2, "Samples\\device.wav")
                      .Sample(4, "Samples\\kick.wav")
                      .Hits(0, {100})
                      .Hits(1, {200})
                      .Hits(2, {300})
                      .Build());
  ASSERT_EQ(::mkfifo(folder_.Path("Samples/pipe.wav").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", folder_.Path("Samples/device.wav").c_str()), 0);
  const ProgramRun run = folder_.Run({"-q", pattern, "2"}, "", 30);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.err;  // the third drum plays
  EXPECT_NE(run.err.find("Samples/pipe.wav\": a pipe (FIFO), not a regular file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Samples/device.wav\": a device, not a regular file"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("no such file"), std::string::npos) << run.err;

  ASSERT_EQ(::unlink(folder_.Path("5.dat").c_str()), 0);
  ASSERT_EQ(::mkfifo(folder_.Path("5.dat").c_str(), 0644), 0);
  const ProgramRun template_pipe = folder_.Run({"-q", pattern, "2"}, "", 30);
  EXPECT_FALSE(template_pipe.timed_out);
  EXPECT_EQ(template_pipe.exit_code, 1);
  EXPECT_NE(template_pipe.err.find("the template " + folder_.Path("5.dat") + " is a pipe (FIFO), not a regular file"),
            std::string::npos)
      << template_pipe.err;
}

// A sample named in the Windows code page ("B\xE4ss" is "Bäss") names its
// stem, its lane of the picture and its JSON entry in UTF-8, which every
// reader takes.
TEST_F(EdgesE2eTest, ASampleNameInTheCodePageIsWrittenAsUtf8) {
  folder_.WriteFile("Samples/B\xC3\xA4ss.wav", folder_.ReadFile("Samples/kick.wav"));
  const std::string pattern = folder_.WriteFile(
      "song.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\B\xE4ss.wav").Hits(0, {100, 600}).Build());
  const ProgramRun run = folder_.Run({"-q", "--stems", "--plot", folder_.Path("song.svg"), pattern, "2"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  bool stem = false;
  for (const std::string& file : folder_.Files()) stem = stem || file.ends_with("_drum01_B\xC3\xA4ss.wav");
  EXPECT_TRUE(stem) << "no stem named in UTF-8";
  ASSERT_TRUE(testing::RequireTool("rsvg-convert", "librsvg2-bin"));
  std::string error;
  EXPECT_TRUE(testing::RunProgram({testing::FindOnPath("rsvg-convert"), "-o", folder_.Path("song.png"),
                                   folder_.Path("song.svg")},
                                  &error))
      << error;
  const ProgramRun json = folder_.Run({"--json", pattern});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_NE(json.out.find("\"name\": \"Samples\\\\B\xC3\xA4ss.wav\""), std::string::npos) << json.out;
}

// A signal between two outputs: the first is in place (it replaced what had
// its name), so the end of the run names it.
TEST_F(EdgesE2eTest, AnInterruptedRunNamesWhatItHadMade) {
  std::vector<uint32_t> hits;
  for (uint32_t t = 0; t < 90000; t += 250) hits.push_back(t);
  const std::string pattern = Pattern(hits);
  size_t banners = 0;
  bool sent = false;
  // The encoder's banner a second time: the mix is in place, a stem begins.
  const ProgramRun run = folder_.RunWatching({"--stems", pattern, "1"}, [&](int pid, const std::string& out) {
    size_t count = 0;
    for (size_t at = out.find("lame_enc homepage at"); at != std::string::npos;
         at = out.find("lame_enc homepage at", at + 1)) {
      ++count;
    }
    banners = count;
    if (!sent && banners >= 2) {
      sent = true;
      kill(pid, SIGINT);
    }
  });
  ASSERT_TRUE(sent) << run.out;
  EXPECT_EQ(run.signal, SIGINT);
  const size_t named = run.out.find("\nInterrupted; made before it: " + folder_.dir() + "song_");
  EXPECT_NE(named, std::string::npos) << run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0);
  EXPECT_NE(folder_.Log().find("\nInterrupted\nMade before the interruption: " + folder_.dir() + "song_"),
            std::string::npos);
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace tamboro
