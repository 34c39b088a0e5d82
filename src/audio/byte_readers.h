#pragma once
// ByteReaders over a file on disk and over bytes held in memory, and the
// streaming copy of any ByteReader to a file.

#include <memory>
#include <string>

#include "audio/byte_reader.h"
#include "platform/file_reader.h"
#include "platform/output_file.h"

namespace tamboro {

class FileByteReader : public ByteReader {
 public:
  // Null, with a reason naming the file, when it cannot be opened (only a
  // regular file is).
  static std::unique_ptr<FileByteReader> Open(const std::string& path, std::string* error);

  uint64_t Size() const override { return file_.size(); }
  bool Seek(uint64_t offset) override;
  size_t Read(void* dst, size_t n) override;
  // Why the last read gave fewer bytes than asked before the end; "" else.
  const std::string& error() const { return error_; }

 private:
  explicit FileByteReader(FileReader file) : file_(std::move(file)) {}
  FileReader file_;
  std::string error_;
};

class StringByteReader : public ByteReader {
 public:
  explicit StringByteReader(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_->size(); }
  bool Seek(uint64_t offset) override;
  size_t Read(void* dst, size_t n) override;

 private:
  std::shared_ptr<const std::string> bytes_;
  uint64_t at_ = 0;
};

// Writes everything the reader gives to `path`, whole or not at all (see
// OutputFile): an earlier file of that name stays as it was until the new
// one is complete, and is kept when on_taken says so. Throws Interrupted,
// leaving nothing, when a signal was caught.
bool WriteToFile(ByteReader& reader, const std::string& path, std::string* error,
                 const OnNameTaken& on_taken = {});

// The whole file, refused beyond max_bytes.
bool ReadWholeFile(const std::string& path, uint64_t max_bytes, std::string* bytes,
                   std::string* error);

}  // namespace tamboro
