#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/creation_mode.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

std::string OutputFile::FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());  // nothing to do if it is gone already
    temp_.clear();
  }
  note_ = TemporaryFileNote();
}

bool OutputFile::CloseFile(int fd, std::string* error) {
  if (::close(fd) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

std::optional<OutputFile> OutputFile::Make(const std::string& path, std::string* error,
                                           OnNameTaken on_taken, Disk* disk) {
  // Short, whatever the final name's length, so a name near the file
  // system's limit still gets a temporary file. Made exclusively, which
  // also means never through a link: whatever lies at a name is not ours
  // to write into.
  // What would stop the rename at the end is refused now, before any work.
  const std::string folder = FolderOf(path);
  const long name_max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (name_max > 0 && static_cast<long>(path.size() - folder.size()) > name_max) {
    *error = Failure("cannot create", path, ENAMETOOLONG);
    return std::nullopt;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = Failure("cannot create", path, EISDIR);
    return std::nullopt;
  }
  constexpr int kSuffixLength = 4;  // ".tmp"
  std::string temp = folder + ".tamboro-XXXXXX.tmp";
  const int fd = ::mkostemps(temp.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) {
    *error = Failure("cannot create", path, errno);
    return std::nullopt;
  }
  OutputFile file(path, temp, fd, std::move(on_taken), disk);
  if (::fchmod(fd, CreationMode()) != 0) {
    *error = Failure("cannot create", path, errno);
    return std::nullopt;  // the temporary file goes with `file`
  }
  return file;
}

bool OutputFile::WriteAll(const void* data, size_t n, std::string* error) {
  const char* p = static_cast<const char*>(data);
  const size_t total = n;
  while (n > 0) {
    const ssize_t written = ::write(fd_, p, n);
    if (written < 0) {
      if (errno == EINTR) {
        ThrowIfInterrupted();
        continue;
      }
      *error = Failure("cannot write", path_, errno);
      return false;
    }
    p += written;
    n -= static_cast<size_t>(written);
  }
  Wrote(total);
  return true;
}

int64_t OutputFile::Seek(int64_t offset, int whence) { return ::lseek(fd_, offset, whence); }

int64_t OutputFile::Size() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
}

int64_t OutputFile::Read(void* data, size_t n) {
  ssize_t got;
  do {
    got = ::read(fd_, data, n);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool OutputFile::Truncate(int64_t length) {
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace tamboro
