#pragma once
// A full disk, as a test can make one without privileges: while this lives,
// files this process writes cannot grow past `bytes` (writes fail with
// EFBIG, "File too large", instead of raising SIGXFSZ). A POSIX resource
// limit: Windows has none like it, so a test of a full disk skips there.

#include <cstdint>

namespace tamboro::testing {

class FileSizeLimit {
 public:
  // Throws std::runtime_error when the limit cannot be set (on Windows,
  // always).
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t saved_ = 0;  // the limit before, put back at the end
  void (*previous_handler_)(int) = nullptr;
};

}  // namespace tamboro::testing
