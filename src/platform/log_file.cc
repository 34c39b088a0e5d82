#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>

#include "platform/creation_mode.h"

namespace tamboro {
namespace {

// Writes straight to the descriptor; a write that fails (a full disk, a
// file-size limit) is noted once and every later one dropped, so the log
// never has holes in its middle.
class DescriptorBuf : public std::streambuf {
 public:
  explicit DescriptorBuf(int fd) : fd_(fd) {}
  const std::string& failure() const { return failure_; }

 protected:
  std::streamsize xsputn(const char* data, std::streamsize n) override {
    if (!failure_.empty()) return 0;
    std::streamsize done = 0;
    while (done < n) {
      const ssize_t wrote = ::write(fd_, data + done, static_cast<size_t>(n - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        failure_ = wrote < 0 ? std::strerror(errno) : "nothing could be written";
        return done;
      }
      done += wrote;
    }
    return done;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int fd_;
  std::string failure_;
};

}  // namespace

struct LogFile::Impl {
  Impl(std::string p, int descriptor) : path(std::move(p)), fd(descriptor), buf(descriptor), stream(&buf) {}
  ~Impl() { ::close(fd); }
  std::string path;
  int fd;
  DescriptorBuf buf;
  std::ostream stream;
};

namespace {

// Another run's log is still being written at the name: it holds the lock
// every log takes on its file.
bool InUseByAnotherRun(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// More logs of one name at once than this are not runs but a loop.
constexpr int kMostNamesTried = 1000;

}  // namespace

std::optional<LogFile> LogFile::Create(const std::string& wanted, std::string* error, const OnNameTaken& in_use) {
  std::string path = wanted;
  for (int tried = 0; in_use && tried < kMostNamesTried && InUseByAnotherRun(path); ++tried) {
    path = in_use.next_name(path);
  }
  // A log the user made read-only stays as it is; only what is not a plain
  // file of its own (a link, a file with other names) is replaced unasked.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
      ::access(path.c_str(), W_OK) != 0) {
    *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Short, whatever the log's name: a name near the file system's limit
  // still gets its file made beside it.
  const size_t slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ktblog-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // mkostemp makes the file 0600; a log is as readable as any file the
  // user makes. Locked while this run writes it, so that a run at the same
  // time can tell.
  if (::fchmod(fd, CreationMode()) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = "cannot set the mode of a file beside " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return std::nullopt;
  }
  // rename replaces the name itself: a link there is not followed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot put the log at " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return std::nullopt;
  }
  return LogFile(std::make_unique<Impl>(path, fd));
}

LogFile::LogFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LogFile::LogFile(LogFile&&) noexcept = default;
LogFile& LogFile::operator=(LogFile&&) noexcept = default;
LogFile::~LogFile() = default;

std::ostream& LogFile::stream() { return impl_->stream; }
const std::string& LogFile::path() const { return impl_->path; }
bool LogFile::complete() const { return impl_->buf.failure().empty(); }
const std::string& LogFile::failure() const { return impl_->buf.failure(); }

}  // namespace tamboro
