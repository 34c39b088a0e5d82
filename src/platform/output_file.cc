#include "platform/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/disk.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

// Names tried after the first before a commit gives up: far more than any
// run makes of one name, few enough to end a loop of names always taken.
constexpr int kMostNamesTried = 10000;

// Large enough that the hints cost nothing, small enough that the disk
// starts early in a file of a few seconds of sound.
constexpr int64_t kWriteBackStep = int64_t{4} << 20;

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
      disk_(other.disk_),
      written_(other.written_),
      started_to_(other.started_to_) {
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
    written_ = other.written_;
    started_to_ = other.started_to_;
    other.temp_.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Wrote(size_t n) {
  written_ += static_cast<int64_t>(n);
  if (written_ - started_to_ < kWriteBackStep) return;
  SystemDisk real;
  (disk_ != nullptr ? *disk_ : real).StartWriteBack(fd_, started_to_);
  started_to_ = written_;
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::string* error,
                                             OnNameTaken on_taken) {
  return Make(path, error, std::move(on_taken), nullptr);
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::string* error,
                                             OnNameTaken on_taken, Disk& disk) {
  return Make(path, error, std::move(on_taken), &disk);
}

bool OutputFile::Commit(std::string* error) {
  SystemDisk real;
  Disk& disk = disk_ != nullptr ? *disk_ : real;
  if (on_taken_.finish && !on_taken_.finish(*this, error)) return false;
  std::string why;
  // On disk before it takes the name, so a crash never leaves a name on a
  // file that is not whole.
  if (!disk.SyncData(fd_, &why)) {
    *error = "cannot write \"" + path_ + "\": " + why;
    return false;
  }
  if (!CloseFile(std::exchange(fd_, -1), &why)) {
    *error = "cannot write \"" + path_ + "\": " + why;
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
      *error = "cannot write \"" + path_ + "\": " + std::strerror(EEXIST);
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
