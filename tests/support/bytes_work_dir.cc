/*
 * Serves reads from the public `files` map, keyed by path exactly as given: OpenRead copies the
 * stored bytes into a StringReader that keeps its own read position, Exists only looks the path
 * up, and Persist reports success without writing anything. ReadClip, WriteClip, Copy and Remove
 * all fail through Refuse with one fixed message.
 */
#include "support/bytes_work_dir.h"

#include <algorithm>
#include <cstring>

namespace tamboro::testing {
namespace {

class StringReader : public ByteReader {
 public:
  explicit StringReader(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  // An offset equal to the size is allowed and leaves the reader at the end, so the next Read
  // returns 0.
  bool Seek(uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    at_ = offset;
    return true;
  }
  size_t Read(void* dst, size_t n) override {
    // Clamps the request to the bytes left; at_ never passes the size, so the subtraction cannot
    // wrap.
    n = std::min<size_t>(n, bytes_.size() - at_);
    std::memcpy(dst, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

bool Refuse(std::string* error) {
  *error = "not supported by a byte-string work folder";
  return false;
}

}  // namespace

bool BytesWorkDir::Exists(const std::string& path) const { return files.count(path) > 0; }

std::unique_ptr<ByteReader> BytesWorkDir::OpenRead(const std::string& path, std::string* error) const {
  auto it = files.find(path);
  if (it == files.end()) {
    *error = "no such file";
    return nullptr;
  }
  return std::make_unique<StringReader>(it->second);
}

// Succeeds without touching the clipped count or the error.
bool BytesWorkDir::Persist(const std::string&, const std::string&, const FileEncoding&, int64_t*, std::string*) {
  return true;
}
bool BytesWorkDir::ReadClip(const std::string&, Clip*, std::string* error) { return Refuse(error); }
bool BytesWorkDir::WriteClip(const std::string&, const Clip&, const FileEncoding&, int64_t*, std::string* error,
                             const OnNameTaken&) {
  return Refuse(error);
}
bool BytesWorkDir::Copy(const std::string&, const std::string&, std::string* error) { return Refuse(error); }
bool BytesWorkDir::Remove(const std::string&, std::string* error) { return Refuse(error); }

}  // namespace tamboro::testing
