#pragma once
// The steps that make a finished file durable under its name: its data on
// disk, the rename into place, then its folder on disk. An interface so
// tests can swap it and see the order of the steps.

#include <cstdint>
#include <string>

namespace tamboro {

enum class Placed { kDone, kNameTaken, kFailed };

class Disk {
 public:
  virtual ~Disk() = default;
  // Puts the open file's data on disk (fd as OutputFile::fd gives it).
  // False with the reason.
  virtual bool SyncData(int fd, std::string* error) = 0;
  // Starts putting the file's data from `offset` to its end on disk, and
  // returns without waiting, so the disk works while the rest is made and
  // SyncData has little left to wait for. Only a hint: SyncData is the step
  // that must succeed and says why it did not.
  virtual void StartWriteBack(int fd, int64_t offset) {
    (void)fd;
    (void)offset;
  }
  // Renames `from` to `to`; with replace false an existing `to` is left as
  // it is and kNameTaken returned. On kFailed, *error says why.
  virtual Placed RenameIntoPlace(const std::string& from, const std::string& to, bool replace,
                                 std::string* error) = 0;
  // Puts the folder's entries (a rename into it) on disk.
  virtual bool SyncFolder(const std::string& folder, std::string* error) = 0;
};

// The local file system through the system's own calls (disk_posix.cc,
// disk_windows.cc).
class SystemDisk final : public Disk {
 public:
  bool SyncData(int fd, std::string* error) override;
  void StartWriteBack(int fd, int64_t offset) override;
  Placed RenameIntoPlace(const std::string& from, const std::string& to, bool replace,
                         std::string* error) override;
  bool SyncFolder(const std::string& folder, std::string* error) override;
};

}  // namespace tamboro
