#pragma once
// A write over an earlier file, tried on a disk that is full (a file size
// limit, POSIX only): the write must fail with the system's reason and the
// path, and the earlier file must stay as it was.

#include <cstdint>
#include <functional>
#include <string>

namespace tamboro::testing {

// Puts "an earlier song" at `path`, then calls write(&error) while files
// cannot grow past `bytes`, and checks the outcome with gtest.
void ExpectAFullDiskKeepsTheEarlierFile(const std::string& path, uint64_t bytes,
                                        const std::function<bool(std::string* error)>& write);

}  // namespace tamboro::testing
