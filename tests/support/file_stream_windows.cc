/*
 * Name and mode both become wide text for _wfopen, so a UTF-8 name keeps its characters.
 */
#include "support/file_stream.h"

#include <stdio.h>

#include "support/wide_text.h"

namespace tamboro::testing {

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
  return ::_wfopen(WideText(path).c_str(), WideText(mode).c_str());
}

}  // namespace tamboro::testing
