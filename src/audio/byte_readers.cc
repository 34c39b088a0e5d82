#include "audio/byte_readers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "audio/write_behind.h"
#include "platform/interrupt.h"
#include "platform/memory_pages.h"
#include "platform/output_file.h"

namespace tamboro {

std::unique_ptr<FileByteReader> FileByteReader::Open(const std::string& path, std::string* error) {
  std::string why;
  std::optional<FileReader> file = FileReader::Open(path, &why);
  if (!file) {
    *error = "cannot open \"" + path + "\": " + why;
    return nullptr;
  }
  return std::unique_ptr<FileByteReader>(new FileByteReader(std::move(*file)));
}

bool FileByteReader::Seek(uint64_t offset) {
  if (offset > file_.size()) return false;
  file_.Seek(offset);
  return true;
}

size_t FileByteReader::Read(void* dst, size_t n) {
  // Short reads are continued: fewer bytes than asked mean the end.
  size_t done = 0;
  while (done < n) {
    const int64_t got = file_.Read(static_cast<char*>(dst) + done, n - done, &error_);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool StringByteReader::Seek(uint64_t offset) {
  if (offset > bytes_->size()) return false;
  at_ = offset;
  return true;
}

size_t StringByteReader::Read(void* dst, size_t n) {
  const size_t count = static_cast<size_t>(std::min<uint64_t>(n, bytes_->size() - at_));
  std::memcpy(dst, bytes_->data() + at_, count);
  at_ += count;
  return count;
}

bool WriteToFile(ByteReader& reader, const std::string& path, std::string* error,
                 const OnNameTaken& on_taken) {
  std::optional<OutputFile> out = OutputFile::Create(path, error, on_taken);
  if (!out) return false;
  if (!reader.Seek(0)) {
    *error = "cannot read the sound for \"" + path + "\"";
    return false;
  }
  // The sound is made while the block before it is written.
  // Blocks no larger than the file, which a short sound rarely fills.
  WriteBehind writer(*out, static_cast<size_t>(std::clamp<uint64_t>(reader.Size(), 4096, kWriteBlockBytes)));
  while (true) {
    // A long mix is made as it is written: this is where an interrupted run
    // notices, and `out` takes its temporary file with it.
    ThrowIfInterrupted();
    std::vector<char>& block = writer.Block();
    const size_t n = reader.Read(block.data(), block.size());
    if (n == 0) break;
    if (!writer.Write(n, error)) return false;
  }
  if (!writer.Finish(error)) return false;
  return out->Commit(error);
}

bool ReadWholeFile(const std::string& path, uint64_t max_bytes, std::string* bytes,
                   std::string* error) {
  std::unique_ptr<FileByteReader> reader = FileByteReader::Open(path, error);
  if (!reader) return false;
  if (reader->Size() > max_bytes) {
    *error = "\"" + path + "\" is too large to copy (" + std::to_string(reader->Size()) +
             " bytes)";
    return false;
  }
  bytes->reserve(static_cast<size_t>(reader->Size()));
  PrepareForWriting(bytes->data(), bytes->capacity());
  bytes->resize(static_cast<size_t>(reader->Size()));
  if (reader->Read(bytes->data(), bytes->size()) != bytes->size()) {
    *error = "cannot read \"" + path + "\": " + (reader->error().empty() ? "it ended early" : reader->error());
    return false;
  }
  return true;
}

}  // namespace tamboro
