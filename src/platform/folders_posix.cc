/*
 * Tells what holds a path from stat and, when it fails, from errno.
 */
#include "platform/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tamboro {

FolderState LookForFolder(const std::string& path, std::string* reason) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? FolderState::kFolder : FolderState::kNotAFolder;
  // ENOTDIR: a part before the last is no folder, as in file/sub.
  if (errno == ENOTDIR) return FolderState::kBelowAFile;
  // ENOENT: the name, or a folder above it, is missing.
  if (errno == ENOENT) return FolderState::kMissing;
  *reason = std::strerror(errno);
  return FolderState::kUnknown;
}

}  // namespace tamboro
