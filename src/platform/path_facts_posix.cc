/*
 * Answers both questions from stat results; two paths are one file when both exist and their
 * device and inode numbers match.
 */
#include "platform/path_facts.h"

#include <sys/stat.h>

namespace tamboro {

PathKind KindOfName(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a link, even a dangling one, is kOther.
  if (::lstat(path.c_str(), &st) != 0) return PathKind::kNothing;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return S_ISREG(st.st_mode) ? PathKind::kFile : PathKind::kOther;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace tamboro
