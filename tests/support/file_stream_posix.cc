/*
 * POSIX takes file names as bytes, so UTF-8 reaches fopen unchanged.
 */
#include "support/file_stream.h"

namespace tamboro::testing {

std::FILE* OpenFileStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace tamboro::testing
