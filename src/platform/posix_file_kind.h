#pragma once
// For the POSIX halves only (defined in paths_posix.cc): what a file of a
// stat() mode is when it is no regular file.

#include "platform/paths.h"

namespace tamboro {

NotRegular NotRegularKindOfMode(unsigned mode);

}  // namespace tamboro
