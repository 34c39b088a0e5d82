#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/posix_file_kind.h"

namespace tamboro {

bool InputFile::OpenRegular(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; whether the
  // file is regular is asked of the open file, so it cannot change between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    error_ = std::strerror(why);
    missing_ = why == ENOENT;
    return false;
  }
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    error_ = stated ? NotRegularFileText(NotRegularKindOfMode(st.st_mode)) : std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

int64_t InputFile::ReadSome(int fd, char* data, size_t n, std::string* error) {
  ssize_t got;
  do {
    got = ::read(fd, data, n);
  } while (got < 0 && errno == EINTR);
  if (got < 0) *error = std::strerror(errno);
  return got;
}

void InputFile::Close(int fd) { ::close(fd); }

}  // namespace tamboro
