#include "audio/byte_readers.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/interrupt.h"
#include "platform/output_file.h"

namespace tamboro {
namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<FileByteReader> FileByteReader::Open(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = SystemError("cannot open", path);
    return nullptr;
  }
  if (std::fseek(f, 0, SEEK_END) != 0) {
    *error = SystemError("cannot read", path);
    std::fclose(f);
    return nullptr;
  }
  const long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    *error = SystemError("cannot read", path);
    std::fclose(f);
    return nullptr;
  }
  return std::unique_ptr<FileByteReader>(new FileByteReader(f, static_cast<uint64_t>(size)));
}

FileByteReader::~FileByteReader() { std::fclose(file_); }

bool FileByteReader::Seek(uint64_t offset) {
  return offset <= size_ && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

size_t FileByteReader::Read(void* dst, size_t n) { return std::fread(dst, 1, n, file_); }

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
  constexpr size_t kBlockBytes = size_t{1} << 16;
  std::vector<char> buf(kBlockBytes);
  if (!reader.Seek(0)) {
    *error = "cannot read the sound for \"" + path + "\"";
    return false;
  }
  while (true) {
    // A long mix is made as it is written: this is where an interrupted run
    // notices, and `out` takes its temporary file with it.
    ThrowIfInterrupted();
    const size_t n = reader.Read(buf.data(), buf.size());
    if (n == 0) break;
    if (!out->WriteAll(buf.data(), n, error)) return false;
  }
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
  bytes->resize(static_cast<size_t>(reader->Size()));
  if (reader->Read(bytes->data(), bytes->size()) != bytes->size()) {
    *error = SystemError("cannot read", path);
    return false;
  }
  return true;
}

}  // namespace tamboro
