#pragma once
// Reading a file of outside input whole: only a regular file (a FIFO, a
// device or a folder would hang the run or feed it without end), and never
// more than a bound, however the file lies about its size or grows.
//
//   RegularFile map = ReadRegularFile(path, 64 * 1024);
//   if (map.status == RegularFile::Status::kMissing) ...

#include <cstddef>
#include <string>

namespace tamboro {

struct [[nodiscard]] RegularFile {
  enum class Status { kOk, kMissing, kNotRegular, kTooLarge, kFailed };
  Status status = Status::kFailed;
  std::string bytes;   // kOk: the whole file
  std::string reason;  // otherwise: the system's reason, or what the file is
};

RegularFile ReadRegularFile(const std::string& path, size_t max_bytes);

}  // namespace tamboro
