#include "platform/sample_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace tamboro {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The entry of `dir` whose name equals `name` but for case; the first in
// name order, so the choice does not depend on the directory's order.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    if (EqualsIgnoringCase(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return false;
  *found = *std::min_element(matches.begin(), matches.end());
  return true;
}

}  // namespace

std::string SamplePath(const std::string& dir, const std::string& name) {
  std::string posix = name;
  std::replace(posix.begin(), posix.end(), '\\', '/');
  if (posix.empty() || Exists(dir + posix)) return dir + posix;

  // Walk the name's components; `resolved` names something that exists
  // until the first component that matches nothing.
  std::string resolved = dir;
  size_t pos = 0;
  if (posix[0] == '/') {
    resolved += '/';
    pos = 1;
  }
  bool matching = true;
  while (pos <= posix.size()) {
    size_t slash = posix.find('/', pos);
    if (slash == std::string::npos) slash = posix.size();
    const std::string part = posix.substr(pos, slash - pos);
    const bool last = slash == posix.size();
    if (!part.empty()) {
      std::string candidate = resolved + part;
      std::string found;
      if (matching && part != "." && part != ".." && !Exists(candidate) &&
          FindIgnoringCase(resolved, part, &found)) {
        candidate = resolved + found;
      } else if (matching && !Exists(candidate)) {
        matching = false;
      }
      resolved = candidate;
    }
    if (!last) resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

}  // namespace tamboro
