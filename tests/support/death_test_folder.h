#pragma once
// The scratch folder of a death test, shared with its child process. A
// POSIX child is a fork and has its parent's folder already; a Windows
// child is the test program started anew, which runs the test from its
// start and would make a folder of its own, see only that, and end without
// removing it. So while the parent's folder lives its name is in the
// environment, and a process started meanwhile (the child) takes that one
// and leaves it to the parent.
//
//   testing::DeathTestFolder folder;
//   EXPECT_EXIT({ ... write into folder.path() ... }, ...);
//   ... what the child left in folder.path() ...

#include <optional>
#include <string>

#include "support/test_folder.h"

namespace tamboro::testing {

class DeathTestFolder {
 public:
  DeathTestFolder();
  ~DeathTestFolder();
  DeathTestFolder(const DeathTestFolder&) = delete;
  DeathTestFolder& operator=(const DeathTestFolder&) = delete;

  // The folder, ending in '/'.
  const std::string& path() const { return path_; }

 private:
  std::optional<TestFolder> own_;  // none in the child
  std::string path_;
};

}  // namespace tamboro::testing
