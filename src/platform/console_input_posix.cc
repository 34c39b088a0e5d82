#include "platform/console_input.h"

namespace tamboro {

// A terminal here is standard input like any other: read as a stream.
bool WaitForEnterAtConsole() { return false; }

}  // namespace tamboro
