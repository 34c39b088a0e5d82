/*
 * Answers the path questions with POSIX calls: stat follows links, lstat does not, access checks
 * the folder and opendir/readdir list it; failures turn errno into the caller's error text through
 * strerror.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/posix_file_kind.h"

namespace tamboro {

PathKind KindOfPath(const std::string& path) {
  struct stat st;
  // An empty path means the working folder, so "" is a kFolder.
  if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) return PathKind::kNothing;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return S_ISREG(st.st_mode) ? PathKind::kFile : PathKind::kOther;
}

uint64_t RegularFileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::string WhyNoRegularFile(const std::string& path) {
  struct stat st;
  // A missing name gets fixed words; any other failure keeps the system's text.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
  return S_ISREG(st.st_mode) ? "" : NotRegularFileText(NotRegularKindOfMode(st.st_mode));
}

bool CanWriteInFolder(const std::string& folder, std::string* error) {
  // Write to add a name, search to reach it.
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

bool NameIsTaken(const std::string& path) {
  struct stat st;
  // lstat succeeds on the link itself, so a dangling link holds its name though stat would fail.
  return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path, std::string* error) {
  // ENOENT counts as done, so removing twice succeeds; unlink does not remove a folder, so a
  // folder fails.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  *error = std::strerror(errno);
  return false;
}

bool NamesInFolder(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  names->clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) {
    if (errno == ENOENT) return true;
    *error = std::strerror(errno);
    return false;
  }
  while (true) {
    // readdir returns null both at the end and on error; errno cleared first tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  if (errno != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

// Maps a stat mode to the wording's kinds; block and character devices share kDevice.
NotRegular NotRegularKindOfMode(unsigned mode) {
  if (S_ISDIR(mode)) return NotRegular::kFolder;
  if (S_ISFIFO(mode)) return NotRegular::kPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return NotRegular::kDevice;
  if (S_ISSOCK(mode)) return NotRegular::kSocket;
  return NotRegular::kOther;
}

}  // namespace tamboro
