/*
 * Lets TagLib read and rewrite a tagged file through file_. Reads, writes, seeks and length pass
 * straight through. insert and removeBlock first shift the file's tail with Move, in blocks of at
 * most 1 MiB, then write or cut. Nothing is thrown: Fail and writeBlock keep the first failure in
 * failure_, and later ones are dropped. Write and Move return false so that insert and removeBlock
 * stop as soon as a step fails.
 */
#include "tagging/tag_stream.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tamboro {
namespace {

// The block bytes are moved by when a tag grows or shrinks the file's start.
constexpr int64_t kMoveBlockBytes = int64_t{1} << 20;

}  // namespace

void TagStream::Fail(const std::string& what) {
  // Only the first failure is kept, worded "<what> failed".
  if (failure_.empty()) failure_ = what + " failed";
}

TagLib::ByteVector TagStream::readBlock(unsigned long length) {
  TagLib::ByteVector block(static_cast<unsigned int>(length), '\0');
  size_t got = 0;
  // A read may return fewer bytes than asked, so the loop reads until the length is reached. At
  // the end of the file, or after a failed read, the block is returned shortened to what was got.
  while (got < length) {
    const int64_t n = file_.Read(block.data() + got, length - got);
    if (n < 0) Fail("reading the file");
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  block.resize(static_cast<unsigned int>(got));
  return block;
}

void TagStream::writeBlock(const TagLib::ByteVector& data) {
  std::string why;
  // WriteAll's reason is kept only when no earlier failure is recorded.
  if (!file_.WriteAll(data.data(), data.size(), &why) && failure_.empty()) failure_ = why;
}

bool TagStream::Write(int64_t at, const TagLib::ByteVector& data) {
  if (file_.Seek(at, SEEK_SET) != at) {
    Fail("seeking in the file");
    return false;
  }
  writeBlock(data);
  // This reports false whenever any failure is pending, including one from before this call.
  return failure_.empty();
}

bool TagStream::Move(int64_t from, int64_t to) {
  const int64_t end = file_.Size();
  if (end < 0) {
    Fail("measuring the file");
    return false;
  }
  // The buffer holds at least one byte even when nothing lies past from, and never more than
  // kMoveBlockBytes.
  std::vector<char> block(static_cast<size_t>(std::min(kMoveBlockBytes, std::max<int64_t>(end - from, 1))));
  const int64_t count = end - from;
  // Towards the end: the last block first, so nothing is written over bytes
  // not yet moved; towards the start, the first block first.
  for (int64_t done = 0; done < count;) {
    // For example, moving 2.5 MiB towards the end copies offsets 1.5 MiB, then 0.5 MiB (1 MiB
    // each), then 0 (0.5 MiB). When count is zero or negative, nothing is copied.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(block.size()), count - done);
    const int64_t offset = to > from ? count - done - n : done;
    if (file_.Seek(from + offset, SEEK_SET) != from + offset) {
      Fail("seeking in the file");
      return false;
    }
    int64_t got = 0;
    while (got < n) {
      const int64_t read = file_.Read(block.data() + got, static_cast<size_t>(n - got));
      if (read <= 0) {
        Fail("reading the file");
        return false;
      }
      got += read;
    }
    if (!Write(to + offset, TagLib::ByteVector(block.data(), static_cast<unsigned int>(n)))) return false;
    done += n;
  }
  return true;
}

// Moving the tail from the end of the replaced bytes to the end of the new data opens or closes
// the gap. For example, 4 bytes replacing 10 at 100 in a 1000-byte file: the tail moves from 110
// to 104, the file is cut to 994, and the 4 bytes are written at 100.
void TagStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
  const int64_t at = static_cast<int64_t>(start);
  const int64_t size = data.size();
  const int64_t replaced = static_cast<int64_t>(replace);
  if (size != replaced && !Move(at + replaced, at + size)) return;
  if (size < replaced && !file_.Truncate(file_.Size() - (replaced - size))) {
    Fail("cutting the file");
    return;
  }
  Write(at, data);
}

void TagStream::removeBlock(unsigned long start, unsigned long length) {
  const int64_t at = static_cast<int64_t>(start);
  const int64_t end = file_.Size();
  // A length reaching past the end is clamped to the bytes left after start, and a start at or
  // past the end removes nothing.
  const int64_t removed = std::min(static_cast<int64_t>(length), std::max<int64_t>(end - at, 0));
  if (removed == 0) return;
  if (!Move(at + removed, at)) return;
  if (!file_.Truncate(end - removed)) Fail("cutting the file");
}

void TagStream::seek(long offset, Position p) {
  // Maps TagLib's Position onto the matching whence for file_.Seek.
  const int whence = p == Beginning ? SEEK_SET : p == Current ? SEEK_CUR : SEEK_END;
  if (file_.Seek(offset, whence) < 0) Fail("seeking in the file");
}

long TagStream::tell() const { return static_cast<long>(file_.Seek(0, SEEK_CUR)); }

long TagStream::length() { return static_cast<long>(file_.Size()); }

void TagStream::truncate(long length) {
  if (!file_.Truncate(length)) Fail("cutting the file");
}

}  // namespace tamboro
