#include "support/file_size_limit.h"

#include <stdexcept>

namespace tamboro::testing {

// Windows limits no file's size for a process; only a quota or a full
// volume would, which a test cannot make without privileges.
FileSizeLimit::FileSizeLimit(uint64_t) {
  throw std::runtime_error("Windows has no file size limit for a test to set: skip the test there");
}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace tamboro::testing
