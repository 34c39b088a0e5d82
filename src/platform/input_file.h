#pragma once
// A file of outside input (a pattern, the configuration), read from its
// start. Only a regular file is opened: a folder, FIFO or device could block
// the reader or feed it without end. The reason a file cannot be opened or
// read is the system's own text, taken where the call failed.
//
//   InputFile file;
//   if (!file.Open(path)) ... file.error() ...;  // "No such file or directory"
//   file.sgetn(...) or file.sbumpc() ...        // a std::streambuf
//   if (!file.error().empty()) ...;             // a read failed

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

namespace tamboro {

// The reason given for a path that names no regular file, after what it
// names: "a folder, not a regular file", "a pipe (FIFO), not a regular file".
inline constexpr char kNotARegularFile[] = "not a regular file";

class InputFile : public std::streambuf {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override;

  // False when `path` cannot be read as a file; error() says why ("No such
  // file or directory", "Permission denied", "a device, not a regular file").
  bool Open(const std::string& path);

  // The file's size when it was opened.
  uint64_t size() const { return size_; }

  // Why the file could not be opened, or why a read failed (the stream
  // then ends); "" while all is well.
  const std::string& error() const { return error_; }

  // True when Open failed for want of a file at the path (or of a folder
  // on its way).
  bool missing() const { return missing_; }

 protected:
  int_type underflow() override;

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  // Each build's own calls (input_file_posix.cc, input_file_windows.cc):
  // the file opened only when it is a regular one (fd_ and size_ set, or
  // error_ and missing_); a read of at most n bytes, 0 at the end and -1
  // with the reason; the close.
  bool OpenRegular(const std::string& path);
  static int64_t ReadSome(int fd, char* data, size_t n, std::string* error);
  static void Close(int fd);

  int fd_ = -1;  // a descriptor; on Windows the C runtime's, over the file's handle
  uint64_t size_ = 0;
  std::string error_;
  bool missing_ = false;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace tamboro
