#include "platform/disk.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamboro {

bool SystemDisk::SyncData(int fd, std::string* error) {
  // EINVAL: a file that cannot be synced (a pipe, some special files).
  if (::fsync(fd) == 0 || errno == EINVAL) return true;
  *error = std::strerror(errno);
  return false;
}

void SystemDisk::StartWriteBack(int fd, int64_t offset) {
  // Not waited for and not looked at: any failure of the writing shows in
  // SyncData's fsync.
  (void)::sync_file_range(fd, offset, 0, SYNC_FILE_RANGE_WRITE);
}

Placed SystemDisk::RenameIntoPlace(const std::string& from, const std::string& to, bool replace,
                                  std::string* error) {
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) == 0) return Placed::kDone;
    *error = std::strerror(errno);
    return Placed::kFailed;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Placed::kDone;
  }
  if (errno == EEXIST) return Placed::kNameTaken;
  if (errno != EINVAL && errno != ENOSYS) {
    *error = std::strerror(errno);
    return Placed::kFailed;
  }
  // A file system without the flag: a second link fails on an existing
  // name just the same, and the first goes once the second is there.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return Placed::kNameTaken;
    *error = std::strerror(errno);
    return Placed::kFailed;
  }
  if (::unlink(from.c_str()) != 0) {
    *error = std::strerror(errno);
    return Placed::kFailed;
  }
  return Placed::kDone;
}

bool SystemDisk::SyncFolder(const std::string& folder, std::string* error) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // EINVAL: a file system whose folders cannot be synced; nothing to do.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  if (!synced) *error = std::strerror(errno);
  ::close(fd);
  return synced;
}

}  // namespace tamboro
