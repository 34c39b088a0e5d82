#include "platform/sample_path.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/paths.h"
#include "platform/text_converter.h"
#include "platform/unicode_text.h"

namespace tamboro {
namespace {

// Windows' separator read as ours.
std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

bool Exists(const std::string& path) { return NameIsTaken(path); }

// The entry of `dir` whose name equals `name` but for case; the first in
// name order, so the choice does not depend on the directory's order.
// Entries that are not UTF-8 match nothing: the name always is.
bool FindIgnoringCase(UnicodeText& text, const std::string& dir, const std::string& name,
                      std::string* found) {
  std::u32string wanted, folded;
  if (!text.FoldCase(name, &wanted)) return false;
  std::vector<std::string> names;
  std::string unread;  // a folder that cannot be read matches nothing
  if (!NamesInFolder(dir, &names, &unread)) return false;
  std::vector<std::string> matches;
  for (std::string& entry : names) {
    if (text.FoldCase(entry, &folded) && folded == wanted) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return false;
  *found = *std::min_element(matches.begin(), matches.end());
  return true;
}

// Well-formed UTF-8: no stray continuation byte, no overlong or surrogate
// form, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || i + static_cast<size_t>(more) >= text.size() + (more == 0 ? 1 : 0)) return false;
    uint32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The name as UTF-8: as it is when it is valid UTF-8 (bytes that are valid
// both ways are far likelier UTF-8), otherwise read as Windows-1252, the
// code page the Windows program wrote.
bool AsUtf8(std::string_view name, std::string* utf8, std::string* error) {
  if (IsUtf8(name)) {
    *utf8 = std::string(name);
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

std::string SampleNameText(std::string_view name) {
  std::string error;
  std::string converted;
  if (AsUtf8(name, &converted, &error)) return converted;
  // The few bytes the code page leaves undefined: shown, never passed on raw.
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
      shown += hex;
    }
  }
  return shown;
}

bool SamplePath(const std::string& dir, const std::string& name, std::string* path,
                std::string* error) {
  const std::string as_stored = dir + Slashed(name);  // what was tried, should the name not be read
  *path = as_stored;
  std::string utf8;
  if (!AsUtf8(name, &utf8, error)) return false;
  const std::string posix = Slashed(utf8);
  *path = dir + posix;
  if (posix.empty() || Exists(*path)) return true;
  // Case is matched only where the name as written names nothing: opening
  // the C library's case rules reads its locale files, a good part of a
  // short run were it done for every sample.
  std::optional<UnicodeText> text = UnicodeText::Open(error);
  if (!text) {
    *path = as_stored;
    return false;
  }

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
