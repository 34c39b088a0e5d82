// The test support's outside tools: a missing one is a failure that names
// the Debian package to install, whichever helper was about to run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/command.h"
#include "support/mpg123_decoder.h"
#include "support/require_tool.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"
#include "support/sox_process_runner.h"
#include "support/test_folder.h"
#include "support/tmux_session.h"

namespace tamboro {
namespace {

// PATH set to a folder with nothing in it, restored at the end.
class EmptyPath {
 public:
  // Records whether PATH was set at all, not just its value, so the destructor can restore an
  // absent PATH as absent rather than as an empty one.
  explicit EmptyPath(const std::string& folder) {
    const char* path = std::getenv("PATH");
    had_ = path != nullptr;
    if (had_) saved_ = path;
    ::setenv("PATH", folder.c_str(), 1);
  }
  ~EmptyPath() {
    if (had_) {
      ::setenv("PATH", saved_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  // Copying is deleted so only one object restores PATH; a copy would put the saved value back a
  // second time, after the first had already done so.
  EmptyPath(const EmptyPath&) = delete;
  EmptyPath& operator=(const EmptyPath&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

// With PATH pointing at an empty folder, every helper below must fail with the apt-get message for
// its tool, whether it is a direct check, a decoder, the sox runner or the tmux session;
// sox_needed is shared because three of them need sox.
TEST(RequireToolTest, EachMissingNeedNamesItsPackage) {
  const testing::TestFolder empty;
  const EmptyPath path(empty.path());
  const std::string sox_needed = "this test needs sox: apt-get install sox";

  EXPECT_EQ(std::string(testing::RequireTool("sox", "sox").message()), sox_needed);
  EXPECT_EQ(std::string(testing::RequireTool("/no/such/python3", "python3").message()),
            "this test needs /no/such/python3: apt-get install python3");
  EXPECT_EQ(std::string(testing::RequireFile(empty.path() + "GM.sf2", "fluid-soundfont-gm").message()),
            "this test needs " + empty.path() + "GM.sf2: apt-get install fluid-soundfont-gm");
  // The module check is compared only as a prefix (rfind at position 0), so its message may go on
  // after the package name.
  const std::string module = testing::RequirePythonModule("no_such_module_here", "python3-nothing").message();
  EXPECT_EQ(module.rfind("this test needs the python3 module no_such_module_here: apt-get install python3-nothing", 0),
            0u)
      << module;

  testing::Pcm16 sound;
  std::string error;
  EXPECT_FALSE(testing::DecodeWithSox(empty.path() + "a.flac", &sound, &error));
  EXPECT_EQ(error, sox_needed);
  EXPECT_FALSE(testing::DecodeWithMpg123(empty.path() + "a.mp3", empty.path() + "a.wav", &error));
  EXPECT_EQ(error, "this test needs mpg123: apt-get install mpg123");
  testing::SoxProcessRunner sox;
  // The runner's error only has to start with the sox message; more text may follow it.
  const CommandResult result = sox.Run(Command{"sox \"a.wav\" \"b.wav\"", {}});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error.rfind(sox_needed, 0), 0u) << result.error;
  const testing::TmuxSession tmux(empty.path() + "tmux.sock", 80, 24, "true");
  EXPECT_EQ(std::string(tmux.started().message()), "this test needs tmux: apt-get install tmux");
}

// These run with the ordinary PATH, not EmptyPath, so sh, /dev/null and the json module are looked
// for where the system keeps them.
TEST(RequireToolTest, PresentNeedsPass) {
  EXPECT_TRUE(testing::RequireTool("sh", "dash"));
  EXPECT_TRUE(testing::RequireFile("/dev/null", "base-files"));
  EXPECT_TRUE(testing::RequirePythonModule("json", "python3"));
}

}  // namespace
}  // namespace tamboro
