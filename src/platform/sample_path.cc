#include "platform/sample_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/text_converter.h"
#include "platform/unicode_text.h"

namespace tamboro {
namespace {

// Windows' separator read as ours.
std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` but for case; the first in
// name order, so the choice does not depend on the directory's order.
// Entries that are not UTF-8 match nothing: the name always is.
bool FindIgnoringCase(UnicodeText& text, const std::string& dir, const std::string& name,
                      std::string* found) {
  std::u32string wanted, folded;
  if (!text.FoldCase(name, &wanted)) return false;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    if (text.FoldCase(e->d_name, &folded) && folded == wanted) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return false;
  *found = *std::min_element(matches.begin(), matches.end());
  return true;
}

// The name as UTF-8: as it is when it is valid UTF-8 (bytes that are valid
// both ways are far likelier UTF-8), otherwise read as Windows-1252, the
// code page the Windows program wrote.
bool AsUtf8(UnicodeText& text, const std::string& name, std::string* utf8, std::string* error) {
  std::u32string code_points;
  if (text.Decode(name, &code_points)) {
    *utf8 = name;
    return true;
  }
  std::optional<TextConverter> code_page = TextConverter::Open("UTF-8", "WINDOWS-1252", error);
  if (!code_page) return false;
  if (!code_page->Convert(name, utf8, error)) {
    *error = "the name is not UTF-8, and " + *error;
    return false;
  }
  return true;
}

}  // namespace

bool SamplePath(const std::string& dir, const std::string& name, std::string* path,
                std::string* error) {
  *path = dir + Slashed(name);  // what was tried, should the name not be read
  std::optional<UnicodeText> text = UnicodeText::Open(error);
  std::string utf8;
  if (!text || !AsUtf8(*text, name, &utf8, error)) return false;
  const std::string posix = Slashed(utf8);
  *path = dir + posix;
  if (posix.empty() || Exists(*path)) return true;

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
          FindIgnoringCase(*text, resolved, part, &found)) {
        candidate = resolved + found;
      } else if (matching && !Exists(candidate)) {
        matching = false;
      }
      resolved = candidate;
    }
    if (!last) resolved += '/';
    pos = slash + 1;
  }
  *path = resolved;
  return true;
}

}  // namespace tamboro
