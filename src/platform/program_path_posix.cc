/*
 * Takes the running program's folder from the target of the /proc/self/exe link, keeping its
 * trailing '/'.
 */
#include "platform/program_path.h"

#include <filesystem>
#include <system_error>

namespace tamboro {

std::string ExecutableDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string path = exe.string();
  // A target with no '/' has no folder, so nothing is returned.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace tamboro
