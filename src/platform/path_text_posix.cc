/*
 * Fixes the native rules to POSIX for builds that compile this file.
 */
#include "platform/path_text.h"

namespace tamboro {

PathSyntax NativePathSyntax() { return PathSyntax::kPosix; }

}  // namespace tamboro
