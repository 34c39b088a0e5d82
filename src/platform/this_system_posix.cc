/*
 * The POSIX build's answer, for tests of one system's behavior.
 */
#include "platform/this_system.h"

namespace tamboro {

System ThisSystem() { return System::kPosix; }

}  // namespace tamboro
