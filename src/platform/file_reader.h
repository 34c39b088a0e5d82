#pragma once
// A regular file read anywhere in it: a sound handed to its decoder, a file
// copied. Only a regular file is opened: a pipe or a device would block the
// reader or feed it without end. Reasons are the system's own words.
//
//   std::optional<FileReader> file = FileReader::Open(path, &error);
//   if (!file) ... error ...;   // "No such file or directory"
//   file->Seek(44);
//   int64_t got = file->Read(buffer, sizeof buffer, &error);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tamboro {

class FileReader {
 public:
  // None, with the reason, when the path names no regular file that can be
  // read ("a folder, not a regular file").
  static std::optional<FileReader> Open(const std::string& path, std::string* error);

  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // The size when it was opened.
  uint64_t size() const { return size_; }
  // Where the next read starts.
  uint64_t position() const { return position_; }
  // Moves to `offset` (past the end too: reads there give nothing).
  void Seek(uint64_t offset) { position_ = offset; }
  // Up to n bytes; 0 at the end, -1 on failure with the reason.
  int64_t Read(void* data, size_t n, std::string* error);

 private:
  static constexpr intptr_t kNoHandle = -1;

  FileReader(intptr_t handle, uint64_t size) : handle_(handle), size_(size) {}
  void Close();

  intptr_t handle_;  // the system's: a descriptor (POSIX), a HANDLE (Windows)
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

}  // namespace tamboro
