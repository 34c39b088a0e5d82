/*
 * Copies argv's bytes as they are; a null entry becomes empty, keeping the count.
 */
#include "platform/command_line.h"

namespace tamboro {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return args;
}

}  // namespace tamboro
