/*
 * Splits and joins paths as text under either rule set, with the syntax passed in so Windows rules
 * run on any build; only NormalPath and AbsolutePath go through std::filesystem, converting UTF-8
 * in and out around it.
 */
#include "platform/path_text.h"

#include <filesystem>
#include <system_error>

namespace tamboro {
namespace {

namespace fs = std::filesystem;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" at the start of a Windows path.
bool StartsWithDrive(std::string_view path, PathSyntax syntax) {
  // The letter must be ASCII and the colon second: "1:song.ktb" and "name:stream" have no drive.
  return syntax == PathSyntax::kWindows && path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
}

// The standard library's paths hold UTF-8 only when given as char8_t (a
// plain string is read in the ANSI code page on Windows).
fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// u8string yields char8_t text, copied byte for byte into a plain string.
std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

char PreferredSeparator(PathSyntax syntax) { return syntax == PathSyntax::kWindows ? '\\' : '/'; }

bool IsSeparator(char c, PathSyntax syntax) { return c == '/' || (syntax == PathSyntax::kWindows && c == '\\'); }

size_t FileNameStart(std::string_view path, PathSyntax syntax) {
  // Scans from the end, so the last separator wins: "a/b\c" under Windows rules starts its name at
  // 4.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1], syntax)) return i;
  }
  // With no separator, a drive as in "C:song.ktb" puts the name at 2.
  return StartsWithDrive(path, syntax) ? 2 : 0;
}

std::string FileNameOf(std::string_view path, PathSyntax syntax) {
  return std::string(path.substr(FileNameStart(path, syntax)));
}

std::string FolderOf(std::string_view path, PathSyntax syntax) {
  return std::string(path.substr(0, FileNameStart(path, syntax)));
}

bool EndsInSeparator(std::string_view path, PathSyntax syntax) {
  if (path.empty()) return false;
  // A bare "C:" counts as a folder's end; "C:x" does not.
  return IsSeparator(path.back(), syntax) || (path.size() == 2 && StartsWithDrive(path, syntax));
}

bool IsAbsolutePath(std::string_view path, PathSyntax syntax) {
  return (!path.empty() && IsSeparator(path[0], syntax)) || StartsWithDrive(path, syntax);
}

std::string WithSeparator(std::string folder, PathSyntax syntax) {
  if (!EndsInSeparator(folder, syntax)) folder += PreferredSeparator(syntax);
  return folder;
}

std::string NormalPath(const std::string& path) {
  try {
    return ToUtf8(FromUtf8(path).lexically_normal());
  } catch (const std::exception&) {
    return path;  // not UTF-8 where the system needs it: left as given
  }
}

std::optional<std::string> AbsolutePath(const std::string& path) {
  try {
    std::error_code ec;
    // The error_code form reports a working folder that cannot be read through ec; conversion
    // failures still reach the catch.
    const fs::path absolute = fs::absolute(FromUtf8(path), ec);
    if (ec) return std::nullopt;
    return ToUtf8(absolute.lexically_normal());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tamboro
