#pragma once
// Paths as text: where a path's folder part ends, and how a folder is
// joined to a name, by the rules of the system the program runs on. POSIX
// separates with '/' only ('\' is an ordinary letter in a name); Windows
// with '\' and '/', and a drive's ':' ends a folder part too ("C:song.ktb"
// is song.ktb in drive C's working folder). Paths are UTF-8 text.
//
//   FileNameOf("Z:\\songs\\My Song.ktb")  -> "My Song.ktb"   (Windows)
//   FolderOf("songs/a.ktb")               -> "songs/"
//   WithSeparator("out")                  -> "out/"          ("out\\" on Windows)

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tamboro {

enum class PathSyntax { kPosix, kWindows };

// The rules of the system the program was built for.
PathSyntax NativePathSyntax();

// The separator this system writes between a folder and a name.
char PreferredSeparator(PathSyntax syntax = NativePathSyntax());

// True when c separates a folder from what follows it.
bool IsSeparator(char c, PathSyntax syntax = NativePathSyntax());

// Where the last part of the path (its file name) starts: just past its
// last separator (or a drive's ':'); 0 when it has none.
size_t FileNameStart(std::string_view path, PathSyntax syntax = NativePathSyntax());

// The path's last part, and what comes before it (ending in its separator,
// or empty).
std::string FileNameOf(std::string_view path, PathSyntax syntax = NativePathSyntax());
std::string FolderOf(std::string_view path, PathSyntax syntax = NativePathSyntax());

// True when the path ends where a folder's name ends: in a separator, or
// (Windows) as a bare drive "C:". Such a path names a folder by its form.
bool EndsInSeparator(std::string_view path, PathSyntax syntax = NativePathSyntax());

// True when the path does not hang from a working folder: it starts at a
// root ('/'; on Windows a separator or a drive "C:", which a kit's own
// names never mean relative to the kit).
bool IsAbsolutePath(std::string_view path, PathSyntax syntax = NativePathSyntax());

// The folder ready to have a name put after it: as it is when it ends in a
// separator, else with the preferred one added.
std::string WithSeparator(std::string folder, PathSyntax syntax = NativePathSyntax());

// The path with "." parts, doubled separators and "name/.." taken out, by
// text alone (the file system is not asked); Windows writes its own
// separator throughout.
std::string NormalPath(const std::string& path);

// The path from the working folder when it is relative, normalised. None
// when the working folder cannot be told.
std::optional<std::string> AbsolutePath(const std::string& path);

}  // namespace tamboro
