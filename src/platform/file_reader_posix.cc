#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/input_file.h"
#include "platform/paths.h"

namespace tamboro {

std::optional<FileReader> FileReader::Open(const std::string& path, std::string* error) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; whether the
  // file is regular is asked of the open file, so it cannot change between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    *error = std::strerror(errno);
    if (stated) {
      // What it is, in the words every reader uses.
      const std::string what = WhyNoRegularFile(path);
      *error = what.empty() ? kNotARegularFile : what;
    }
    ::close(fd);
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FileReader(fd, static_cast<uint64_t>(st.st_size));
}

void FileReader::Close() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

int64_t FileReader::Read(void* data, size_t n, std::string* error) {
  ssize_t got;
  do {
    got = ::pread(static_cast<int>(handle_), data, n, static_cast<off_t>(position_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    *error = std::strerror(errno);
    return -1;
  }
  position_ += static_cast<uint64_t>(got);
  return got;
}

}  // namespace tamboro
