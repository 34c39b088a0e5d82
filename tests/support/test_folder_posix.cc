/*
 * On POSIX std::filesystem::remove_all removes the whole tree, and any error goes into an
 * error_code that is dropped.
 */
#include "support/test_folder.h"

#include <system_error>

namespace tamboro::testing {

void TestFolder::RemoveAll(const std::filesystem::path& root) {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

}  // namespace tamboro::testing
