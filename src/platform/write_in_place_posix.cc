/*
 * Opens the existing file write-only, without creating or truncating it, and writes the bytes from
 * offset zero, giving strerror's text on failure.
 */
#include "platform/write_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamboro {

InPlace WriteAtStart(const std::string& path, const void* data, size_t n, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return InPlace::kCannotOpen;
  }
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    // Writing at offset done resumes a short write where it stopped; a write cut by EINTR is
    // retried.
    const ssize_t put = ::pwrite(fd, bytes + done, n - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *error = put < 0 ? std::strerror(errno) : "nothing could be written";
      ::close(fd);
      return InPlace::kWriteFailed;
    }
    done += static_cast<size_t>(put);
  }
  // A failed close can carry a delayed write error, so it counts as a failed write.
  if (::close(fd) != 0) {
    *error = std::strerror(errno);
    return InPlace::kWriteFailed;
  }
  return InPlace::kWritten;
}

}  // namespace tamboro
