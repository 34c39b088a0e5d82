#pragma once
// Names that hold no regular file, for tests of the readers that take only
// regular ones: a pipe and a device, as each system has them.

#include <memory>
#include <string>

namespace tamboro::testing {

// A pipe with a name: a FIFO `name` in `folder` (ending in '/') on POSIX;
// on Windows, where pipes live outside folders, a named pipe
// \\.\pipe\tamboro-test-<random>-<name> with a few instances waiting, as each
// open by a reader takes one. Removed when the value goes away. Throws
// std::runtime_error when the system makes none.
class NamedPipe {
 public:
  NamedPipe(const std::string& folder, const std::string& name);
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  struct Instances;  // what keeps the pipe there (Windows: the server's handles)
  std::unique_ptr<Instances> instances_;
};

// A device every system of the build has, which reads without end:
// "/dev/zero" on POSIX, "NUL" on Windows.
std::string DevicePath();

}  // namespace tamboro::testing
