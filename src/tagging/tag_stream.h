#pragma once
// A file being made (TaggedFile), as TagLib reads and edits it: tags go
// into the file before it has its name, through the descriptor the file
// is written by, so no second opening of the temporary file is needed
// (Windows would refuse one that shares no writing).

#include <taglib/tiostream.h>

#include <string>

#include "tagging/tagged_file.h"

namespace tamboro {

class TagStream : public TagLib::IOStream {
 public:
  explicit TagStream(TaggedFile& file) : file_(file) {}

  // The first failure of a read, a write or a move; empty when none.
  // TagLib's calls return no result, so it is looked at after them.
  const std::string& failure() const { return failure_; }

  TagLib::FileName name() const override { return file_.path().c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
  void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
  bool readOnly() const override { return false; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override;
  long length() override;
  void truncate(long length) override;

 private:
  // Moves the bytes from `from` to the end so they start at `to`, the end
  // first when they move towards it; false once anything failed.
  bool Move(int64_t from, int64_t to);
  bool Write(int64_t at, const TagLib::ByteVector& data);
  void Fail(const std::string& what);

  TaggedFile& file_;
  std::string failure_;
};

}  // namespace tamboro
