/*
 * Runs a write under a file size limit and checks with gtest that it fails, that its error names
 * the path and the system's reason, and that the file written before it is intact.
 */
#include "support/full_disk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"

namespace tamboro::testing {

void ExpectAFullDiskKeepsTheEarlierFile(const std::string& path, uint64_t bytes,
                                        const std::function<bool(std::string* error)>& write) {
  // Written before the limit exists, so this file is complete.
  std::ofstream(path) << "an earlier song";
  std::string error;
  bool written = true;
  {
    // The block ends the limit before the file is read back for the checks.
    FileSizeLimit full_disk(bytes);
    written = write(&error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The system's reason, not a library's own ("Unspecified internal error.").
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  std::stringstream kept;
  kept << std::ifstream(path).rdbuf();
  EXPECT_EQ(kept.str(), "an earlier song");
}

}  // namespace tamboro::testing
