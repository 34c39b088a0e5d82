/*
 * Adapts an OutputFile to the TaggedFile interface by passing each call unchanged to the wrapped
 * file, so tagging code can read, seek, write and truncate the file being made.
 */
#pragma once
// The file being made, as the tag writer reaches it.

#include "platform/output_file.h"
#include "tagging/tagged_file.h"

namespace tamboro {

class OutputFileToTag : public TaggedFile {
 public:
  explicit OutputFileToTag(OutputFile& file) : file_(file) {}

  const std::string& path() const override { return file_.path(); }
  bool WriteAll(const void* data, size_t n, std::string* error) override { return file_.WriteAll(data, n, error); }
  int64_t Seek(int64_t offset, int whence) override { return file_.Seek(offset, whence); }
  int64_t Size() const override { return file_.Size(); }
  int64_t Read(void* data, size_t n) override { return file_.Read(data, n); }
  bool Truncate(int64_t length) override { return file_.Truncate(length); }

 private:
  // A reference, not a copy: the OutputFile must outlive this adapter.
  OutputFile& file_;
};

}  // namespace tamboro
