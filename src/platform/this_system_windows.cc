/*
 * The Windows build's answer, for tests of one system's behavior.
 */
#include "platform/this_system.h"

namespace tamboro {

System ThisSystem() { return System::kWindows; }

}  // namespace tamboro
