#pragma once
// A file that appears whole or not at all. It is written to a new
// temporary file in the destination folder (created exclusively, never
// through a link) and renamed over the final name only by Commit, after
// everything is flushed to disk; an earlier file of that name stays
// untouched until then, and with OnNameTaken set it is never replaced: the
// file takes the next name instead. Dropped without Commit, the temporary
// file goes.
//
//   std::optional<OutputFile> out = OutputFile::Create("/songs/a.wav", &error);
//   if (!out) ...;
//   write(out->fd(), ...);
//   if (!out->Commit(&error)) ...;

#include <functional>
#include <cstdint>
#include <optional>

#include "platform/interrupt.h"
#include <string>

namespace tamboro {

class Disk;
class OutputFile;

// What Commit does when a file already has the final name. Empty: replace
// it. Set: keep it, and take the name this gives for the one found taken
// (asked again while that one is taken too).
// `finish`, when set, is Commit's first step: the last work on the whole
// file before it is put on disk and named (its tags), so a file never has
// the name without it. False, with the reason, fails the commit.
struct OnNameTaken {
  std::function<std::string(const std::string& taken)> next_name;
  std::function<bool(OutputFile& file, std::string* error)> finish = nullptr;
  explicit operator bool() const { return static_cast<bool>(next_name); }
};

class OutputFile {
 public:
  // Null, with the reason naming the final path, when no temporary file can
  // be made in its folder.
  static std::optional<OutputFile> Create(const std::string& path, std::string* error,
                                          OnNameTaken on_taken = {});
  // The same with the steps that make it durable given (tests).
  static std::optional<OutputFile> Create(const std::string& path, std::string* error,
                                          OnNameTaken on_taken, Disk& disk);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Open for writing until Commit; -1 after. On Windows a descriptor of
  // the C runtime, over the file's handle.
  int fd() const { return fd_; }
  // The final name; after Commit, the name the file took.
  const std::string& path() const { return path_; }
  const std::string& temp_path() const { return temp_; }

  // Writes all n bytes; false with the reason on any failure.
  bool WriteAll(const void* data, size_t n, std::string* error);
  // For writers that go back over what they wrote (a header's totals): the
  // file so far, as a seekable file (whence: SEEK_SET, SEEK_CUR, SEEK_END).
  // -1 on failure.
  int64_t Seek(int64_t offset, int whence);
  int64_t Size() const;
  int64_t Read(void* data, size_t n);
  // Cuts (or lengthens with zeros) the file to `length` bytes; the position
  // stays. False on failure.
  bool Truncate(int64_t length);
  // Runs the finishing step, if any; puts the data on disk, closes, renames
  // the temporary file to the final name (or the next free one), then puts
  // the folder on disk.
  bool Commit(std::string* error);

 private:
  OutputFile(std::string path, std::string temp, int fd, OnNameTaken on_taken, Disk* disk);
  // Each build's own calls (output_file_posix.cc, output_file_windows.cc),
  // with WriteAll, Seek, Size and Read: the temporary file made; the file
  // closed and its temporary file removed; the descriptor closed, false
  // with the reason; the folder part of a path, with its separator.
  static std::optional<OutputFile> Make(const std::string& path, std::string* error,
                                        OnNameTaken on_taken, Disk* disk);
  void Discard();
  // Counts bytes written and, every kWriteBackStep of them, has the disk
  // start writing them.
  void Wrote(size_t n);
  static bool CloseFile(int fd, std::string* error);
  static std::string FolderOf(const std::string& path);

  std::string path_;
  std::string temp_;
  TemporaryFileNote note_;  // the temporary file, for a second signal's handler
  int fd_ = -1;
  OnNameTaken on_taken_;
  Disk* disk_ = nullptr;  // null: the real disk
  int64_t written_ = 0;     // by WriteAll
  int64_t started_to_ = 0;  // handed to the disk's writing so far
};

}  // namespace tamboro
