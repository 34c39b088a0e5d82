#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/disk.h"
#include "platform/creation_mode.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

// The folder part of a path, with its separator; "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Names tried after the first before a commit gives up: far more than any
// run makes of one name, few enough to end a loop of names always taken.
constexpr int kMostNamesTried = 10000;

}  // namespace

OutputFile::OutputFile(std::string path, std::string temp, int fd, OnNameTaken on_taken, Disk* disk)
    : path_(std::move(path)),
      temp_(std::move(temp)),
      note_(temp_.c_str()),
      fd_(fd),
      on_taken_(std::move(on_taken)),
      disk_(disk) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      note_(std::move(other.note_)),
      fd_(std::exchange(other.fd_, -1)),
      on_taken_(std::move(other.on_taken_)),
      disk_(other.disk_) {
  other.temp_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    temp_ = std::move(other.temp_);
    note_ = std::move(other.note_);
    fd_ = std::exchange(other.fd_, -1);
    on_taken_ = std::move(other.on_taken_);
    disk_ = other.disk_;
    other.temp_.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());  // nothing to do if it is gone already
    temp_.clear();
  }
  note_ = TemporaryFileNote();
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::string* error,
                                             OnNameTaken on_taken) {
  return Make(path, error, std::move(on_taken), nullptr);
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::string* error,
                                             OnNameTaken on_taken, Disk& disk) {
  return Make(path, error, std::move(on_taken), &disk);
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

bool OutputFile::Commit(std::string* error) {
  PosixDisk real;
  Disk& disk = disk_ != nullptr ? *disk_ : real;
  std::string why;
  // On disk before it takes the name, so a crash never leaves a name on a
  // file that is not whole.
  if (!disk.SyncData(fd_, &why)) {
    *error = "cannot write \"" + path_ + "\": " + why;
    return false;
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    *error = Failure("cannot write", path_, errno);
    return false;
  }
  for (int tried = 0;; ++tried) {
    const Placed placed = disk.RenameIntoPlace(temp_, path_, /*replace=*/!on_taken_, &why);
    if (placed == Placed::kDone) break;
    if (placed == Placed::kFailed) {
      *error = "cannot write \"" + path_ + "\": " + why;
      return false;
    }
    const std::string next = tried < kMostNamesTried ? on_taken_.next_name(path_) : std::string();
    if (next.empty() || next == path_) {
      *error = Failure("cannot write", path_, EEXIST);
      return false;
    }
    path_ = next;
  }
  temp_.clear();
  note_ = TemporaryFileNote();
  // The name itself lasts only once its folder is on disk.
  if (!disk.SyncFolder(FolderOf(path_), &why)) {
    *error = "\"" + path_ + "\" is written, but its folder could not be synced: " + why;
    return false;
  }
  return true;
}

}  // namespace tamboro
