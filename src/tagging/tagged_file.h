#pragma once
// A file being made, as the tag writer reads and edits it. The tag writer
// is loaded apart from the program on some builds (tag_writer.h), so it
// reaches the file only through these calls, never the platform's own code.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamboro {

class TaggedFile {
 public:
  virtual ~TaggedFile() = default;

  // The file's name, for messages.
  virtual const std::string& path() const = 0;
  // As OutputFile's calls of the same names: false or negative on failure.
  virtual bool WriteAll(const void* data, size_t n, std::string* error) = 0;
  virtual int64_t Seek(int64_t offset, int whence) = 0;
  virtual int64_t Size() const = 0;
  virtual int64_t Read(void* data, size_t n) = 0;
  virtual bool Truncate(int64_t length) = 0;
};

}  // namespace tamboro
