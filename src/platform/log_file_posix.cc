#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/creation_mode.h"

namespace tamboro {

// Another run's log is still being written at the name: it holds the lock
// every log takes on its file.
bool LogFile::InUseByAnotherRun(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

int LogFile::MakeInPlace(const std::string& path, std::string* error) {
  // A log the user made read-only stays as it is; only what is not a plain
  // file of its own (a link, a file with other names) is replaced unasked.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
      ::access(path.c_str(), W_OK) != 0) {
    *error = path + ": " + std::strerror(errno);
    return -1;
  }
  // Short, whatever the log's name: a name near the file system's limit
  // still gets its file made beside it.
  const size_t slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ktblog-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return -1;
  }
  // mkostemp makes the file 0600; a log is as readable as any file the
  // user makes. Locked while this run writes it, so that a run at the same
  // time can tell.
  if (::fchmod(fd, CreationMode()) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = "cannot set the mode of a file beside " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return -1;
  }
  // rename replaces the name itself: a link there is not followed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot put the log at " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t LogFile::WriteSome(int fd, const char* data, size_t n, std::string* error) {
  ssize_t wrote;
  do {
    wrote = ::write(fd, data, n);
  } while (wrote < 0 && errno == EINTR);
  if (wrote < 0) *error = std::strerror(errno);
  return wrote;
}

void LogFile::Close(int fd) { ::close(fd); }

}  // namespace tamboro
