#include "platform/creation_mode.h"

#include <fstream>
#include <string>

namespace tamboro {

unsigned CreationMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;  // the usual umask, where the kernel does not say
}

}  // namespace tamboro
