#include "platform/console_output.h"

namespace tamboro {

// A terminal reads the program's UTF-8 bytes, escape sequences and all, as
// they are written to the stream.
std::unique_ptr<ConsoleOutput> OpenConsoleOutput(std::FILE*) { return nullptr; }

}  // namespace tamboro
