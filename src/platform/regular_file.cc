#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamboro {
namespace {

RegularFile Refused(RegularFile::Status status, std::string reason) {
  RegularFile file;
  file.status = status;
  file.reason = std::move(reason);
  return file;
}

// What a path that is no regular file is, in a user's words.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

RegularFile ReadRegularFile(const std::string& path, size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
  // waiting for one; the type is checked on what was opened.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    return Refused(error == ENOENT ? RegularFile::Status::kMissing : RegularFile::Status::kFailed,
                   std::strerror(error));
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Refused(RegularFile::Status::kFailed, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Refused(RegularFile::Status::kNotRegular, KindOf(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    return Refused(RegularFile::Status::kTooLarge, "larger than " + std::to_string(max_bytes) + " bytes");
  }
  RegularFile file;
  file.bytes.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  while (true) {
    // One byte more than the bound may be asked for: a file that grew past it is refused.
    if (have == file.bytes.size()) file.bytes.resize(std::min(max_bytes + 1, have + 4096));
    if (have == file.bytes.size()) break;
    const ssize_t n = ::read(fd.get(), file.bytes.data() + have, file.bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(RegularFile::Status::kFailed, std::strerror(errno));
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > max_bytes) {
    return Refused(RegularFile::Status::kTooLarge, "larger than " + std::to_string(max_bytes) + " bytes");
  }
  file.bytes.resize(have);
  file.status = RegularFile::Status::kOk;
  return file;
}

}  // namespace tamboro
