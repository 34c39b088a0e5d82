/*
 * POSIX opens the UTF-8 bytes as given, so the path passes unchanged.
 */
#include "platform/narrow_path.h"

namespace tamboro {

bool NarrowPath(const std::string& path, std::string* narrow, std::string*) {
  *narrow = path;
  return true;
}

}  // namespace tamboro
