/*
 * Fixes the native rules to Windows for builds that compile this file.
 */
#include "platform/path_text.h"

namespace tamboro {

PathSyntax NativePathSyntax() { return PathSyntax::kWindows; }

}  // namespace tamboro
