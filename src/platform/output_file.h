#pragma once
// A file that appears whole or not at all. It is written to a new
// temporary file in the destination folder (created exclusively, never
// through a link) and renamed over the final name only by Commit, after
// everything is flushed to disk; an earlier file of that name stays
// untouched until then. Dropped without Commit, the temporary file goes.
//
//   std::optional<OutputFile> out = OutputFile::Create("/songs/a.wav", &error);
//   if (!out) ...;
//   write(out->fd(), ...);
//   if (!out->Commit(&error)) ...;

#include <optional>
#include <string>

namespace tamboro {

class OutputFile {
 public:
  // Null, with the reason naming the final path, when no temporary file can
  // be made in its folder.
  static std::optional<OutputFile> Create(const std::string& path, std::string* error);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Open for writing until Commit; -1 after.
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  const std::string& temp_path() const { return temp_; }

  // Writes all n bytes; false with the reason on any failure.
  bool WriteAll(const void* data, size_t n, std::string* error);
  // Flushes, closes and renames the temporary file over the final name.
  bool Commit(std::string* error);

 private:
  OutputFile(std::string path, std::string temp, int fd);
  void Discard();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace tamboro
