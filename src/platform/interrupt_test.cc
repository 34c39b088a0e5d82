#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/output_file.h"
#include "platform/test_folder.h"
#include "platform/this_system.h"

namespace tamboro {
namespace {

// The status of a process a signal killed, as a death test sees it: the
// signal's number, with no core.
bool KilledBySigint(int status) { return status == SIGINT; }

// The first interrupt is noted and thrown where the work looks; the second
// removes the files being written and ends the process by the signal. In a
// child process: the note is the program's one static state.
TEST(InterruptDeathTest, TheFirstIsNotedAndTheSecondEndsTheRunWithoutItsFiles) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "the console's events come from the console";
  TestFolder folder;
  const std::string path = folder.path() + "s\u00f6ng.wav";
  EXPECT_EXIT(
      {
        CatchInterrupts();
        std::string error;
        std::optional<OutputFile> out = OutputFile::Create(path, &error);
        if (!out || !out->WriteAll("half", 4, &error)) std::exit(3);
        std::raise(SIGINT);
        if (PendingInterrupt() != SIGINT) std::exit(4);
        try {
          ThrowIfInterrupted();
          std::exit(5);
        } catch (const Interrupted& interrupted) {
          if (interrupted.signal != SIGINT) std::exit(6);
        }
        std::raise(SIGINT);
        std::exit(7);
      },
      KilledBySigint, "");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(TestFolder::Native(folder.path()))) entries += e.exists();
  EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace tamboro
