#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/output_file.h"
#include "support/death_test_folder.h"
#include "support/test_folder.h"
#include "support/user_interrupt.h"

namespace tamboro {
namespace {

using testing::TestFolder;

// The first interrupt is noted and thrown where the work looks; the second
// removes the files being written and ends the process by the signal. In a
// child process: the note is the program's one static state.
TEST(InterruptDeathTest, TheFirstIsNotedAndTheSecondEndsTheRunWithoutItsFiles) {
  testing::DeathTestFolder folder;
  const std::string path = folder.path() + "s\u00f6ng.wav";
  EXPECT_EXIT(
      {
        CatchInterrupts();
        std::string error;
        std::optional<OutputFile> out = OutputFile::Create(path, &error);
        if (!out || !out->WriteAll("half", 4, &error)) std::exit(3);
        if (std::filesystem::is_empty(TestFolder::Native(folder.path()))) std::exit(8);
        testing::UserInterrupt();
        if (PendingInterrupt() != SIGINT) std::exit(4);
        try {
          ThrowIfInterrupted();
          std::exit(5);
        } catch (const Interrupted& interrupted) {
          if (interrupted.signal != SIGINT) std::exit(6);
        }
        testing::UserInterrupt();
        std::exit(7);
      },
      testing::EndedByInterrupt, "");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(TestFolder::Native(folder.path()))) entries += e.exists();
  EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace tamboro
