#include "platform/folders.h"

#include <filesystem>
#include <system_error>

namespace tamboro {

bool MakeFolders(const std::string& path, std::string* error) {
  std::error_code ec;
  // As char8_t: a plain string would be read in the ANSI code page on Windows.
  std::filesystem::create_directories(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
  if (!ec) return true;
  *error = ec.message();
  return false;
}

}  // namespace tamboro
