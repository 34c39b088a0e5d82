/*
 * Keeps working files in a map from path to File, either a Clip written as sound or shared bytes
 * copied from a real file, and sends every other path to a DiskWorkDir. A held sound becomes file
 * bytes only when asked for: OpenRead wraps it in an EncodedClipReader typed by extension, and
 * Persist writes it out. Bytes copied in are decoded into a Clip the first time ReadClip asks, and
 * the Clip is kept beside them. last_copied_in_ remembers the real file copied in last, and each
 * call that may write or remove on disk drops it first, so a later copy rereads the file.
 */
#include "audio/memory_work_dir.h"

#include <string_view>
#include <utility>

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
#include "audio/byte_readers.h"

namespace tamboro {
namespace {

// A real file copied into a working file is held whole; refuse what no
// template or sound of a run comes near.
constexpr uint64_t kMaxCopiedBytes = uint64_t{1} << 30;

}  // namespace

MemoryWorkDir::MemoryWorkDir(std::string program_dir, WorkingFileRule is_working_file)
    : program_dir_(std::move(program_dir)), is_working_file_(is_working_file) {}

bool MemoryWorkDir::IsWorkingFile(const std::string& path) const {
  // The path must be longer than the folder, so the folder itself never counts; only the text
  // after the prefix goes to the rule. With folder "/p/", the path "/p/final.wav" hands
  // "final.wav" to the rule.
  return path.size() > program_dir_.size() && path.starts_with(program_dir_) &&
         is_working_file_(std::string_view(path).substr(program_dir_.size()));
}

const MemoryWorkDir::File* MemoryWorkDir::Find(const std::string& key) const {
  auto it = files_.find(key);
  return it == files_.end() ? nullptr : &it->second;
}

bool MemoryWorkDir::Exists(const std::string& path) const {
  // A working name is answered from the map alone, so a disk file under that name reads as absent.
  if (!IsWorkingFile(path)) return disk_.Exists(path);
  return Find(path) != nullptr;
}

std::unique_ptr<ByteReader> MemoryWorkDir::OpenRead(const std::string& path, std::string* error) const {
  if (!IsWorkingFile(path)) return disk_.OpenRead(path, error);
  const File* f = Find(path);
  if (!f) {
    *error = "no such file: \"" + path + "\"";
    return nullptr;
  }
  // Bytes copied in are served exactly; only a file held solely as sound is encoded.
  if (f->bytes) return std::make_unique<StringByteReader>(f->bytes);
  AudioFileType type;
  if (!AudioFileTypeOf(path, &type)) {
    *error = "cannot tell the audio type of \"" + path + "\" from its extension";
    return nullptr;
  }
  std::unique_ptr<EncodedClipReader> reader = EncodedClipReader::Make(*f->clip, type, error);
  if (!reader) *error = "cannot read \"" + path + "\": " + *error;
  return reader;
}

bool MemoryWorkDir::Persist(const std::string& path, const std::string& to, const FileEncoding& encoding,
                            int64_t* clipped, std::string* error) {
  last_copied_in_.reset();  // `to` may be the file it was
  if (!IsWorkingFile(path)) return disk_.Persist(path, to, encoding, clipped, error);
  const File* f = Find(path);
  // A file with bytes, even one decoded since, goes on to the byte copy below; only sound without
  // bytes is encoded here.
  if (f && f->clip && !f->bytes) {
    // Made as sound: cut to 16 bits (or as asked) now, counting what does not fit.
    AudioFileType type;
    if (!AudioFileTypeOf(path, &type)) {
      *error = "cannot tell the audio type of \"" + path + "\" from its extension";
      return false;
    }
    // A non-default encoding is written by WriteAudioFile. The default uses the same encoder
    // OpenRead would, so disk gets exactly the bytes a read returns, and its clipped count is
    // reported.
    if (encoding != FileEncoding{}) return WriteAudioFile(to, *f->clip, type, encoding, clipped, error);
    std::unique_ptr<EncodedClipReader> reader = EncodedClipReader::Make(*f->clip, type, error);
    if (!reader || !WriteToFile(*reader, to, error)) return false;
    if (clipped) *clipped = reader->clipped();
    return true;
  }
  std::unique_ptr<ByteReader> reader = OpenRead(path, error);
  if (!reader || !WriteToFile(*reader, to, error)) return false;
  if (clipped) *clipped = -1;  // bytes copied in: cut to 16 bits elsewhere
  return true;
}

bool MemoryWorkDir::ReadClip(const std::string& path, Clip* clip, std::string* error) {
  if (!IsWorkingFile(path)) return disk_.ReadClip(path, clip, error);
  auto it = files_.find(path);
  if (it == files_.end()) {
    *error = "no such file: \"" + path + "\"";
    return false;
  }
  File& f = it->second;
  if (!f.clip) {
    // Bytes another file holds too (the template's two copies) are decoded once.
    for (const auto& [name, other] : files_) {
      // Compares pointers, not contents: only files made from one read, through last_copied_in_ or
      // a copy of a working file, share a decode.
      if (other.bytes == f.bytes && other.clip) {
        f.clip = other.clip;
        break;
      }
    }
  }
  if (!f.clip) {
    Clip decoded;
    if (!DecodeAudioBytes(f.bytes, path, &decoded, error)) return false;
    f.clip = std::move(decoded);  // kept beside the bytes, which stay the file's content
  }
  *clip = *f.clip;
  return true;
}

std::unique_ptr<FrameSource> MemoryWorkDir::OpenSound(const std::string& path, std::string* error) {
  // Only disk paths go to disk_; a working file is opened by the base WorkDir's OpenSound.
  if (!IsWorkingFile(path)) return disk_.OpenSound(path, error);
  return WorkDir::OpenSound(path, error);
}

bool MemoryWorkDir::WriteClip(const std::string& path, const Clip& clip, const FileEncoding& encoding,
                              int64_t* clipped, std::string* error, const OnNameTaken& on_taken) {
  if (!IsWorkingFile(path)) {
    last_copied_in_.reset();
    return disk_.WriteClip(path, clip, encoding, clipped, error, on_taken);
  }
  if (clipped) *clipped = 0;  // kept as sound: nothing is cut to 16 bits yet
  AudioFileType type;
  if (!AudioFileTypeOf(path, &type)) {
    *error = "cannot tell the audio type of \"" + path + "\" from its extension";
    return false;
  }
  // Refuse now what could not be read back as a file later.
  if (!EncodedClipReader::CanEncode(clip, type, error)) {
    *error = "cannot write \"" + path + "\": " + *error;
    return false;
  }
  // Replaces any earlier entry along with its bytes and decode; encoding and on_taken are passed
  // on only for disk writes.
  files_.insert_or_assign(path, File{clip, nullptr});
  return true;
}

bool MemoryWorkDir::Copy(const std::string& from, const std::string& to, std::string* error) {
  const bool from_memory = IsWorkingFile(from);
  const bool to_memory = IsWorkingFile(to);
  // Only a working file copied onto itself is refused here; a real one goes to disk_.Copy.
  if (from_memory && to_memory && from == to) {
    *error = "\"" + from + "\" cannot be copied onto itself";
    return false;
  }
  if (to_memory) {
    if (from_memory) {
      const File* f = Find(from);
      if (!f) {
        *error = "no such file: \"" + from + "\"";
        return false;
      }
      // The bytes of the source go across: a sound held under another
      // extension keeps its own type, as a byte copy would.
      AudioFileType from_type, to_type;
      // Encodes when the source is held only as sound and the two extensions name different types,
      // or either cannot be told. clip1.aiff copied to final.wav thus holds AIFF bytes. Otherwise
      // the entry is duplicated, clip and shared bytes alike.
      if (f->clip && !f->bytes &&
          !(AudioFileTypeOf(from, &from_type) && AudioFileTypeOf(to, &to_type) && from_type == to_type)) {
        std::unique_ptr<ByteReader> reader = OpenRead(from, error);
        if (!reader) return false;
        // The encoded size is checked against 2^30 bytes, 1 GiB, before that much is allocated.
        if (reader->Size() > kMaxCopiedBytes) {
          *error = "\"" + from + "\" is too large to copy";
          return false;
        }
        auto bytes = std::make_shared<std::string>(reader->Size(), '\0');
        reader->Read(bytes->data(), bytes->size());
        files_[to] = File{std::nullopt, std::move(bytes)};
        return true;
      }
      File copy = *f;
      files_[to] = std::move(copy);
      return true;
    }
    if (!disk_.Exists(from)) {
      *error = "no such file: \"" + from + "\"";
      return false;
    }
    // The real file copied in last is still as it was read, since any disk write through this
    // folder would have dropped the cache, so its bytes are shared, not reread.
    if (last_copied_in_ && last_copied_in_->path == from) {
      files_[to] = File{std::nullopt, last_copied_in_->bytes};
      return true;
    }
    auto bytes = std::make_shared<std::string>();
    // ReadWholeFile refuses a file larger than the same 1 GiB.
    if (!ReadWholeFile(from, kMaxCopiedBytes, bytes.get(), error)) return false;
    last_copied_in_ = CopiedIn{from, bytes};
    files_[to] = File{std::nullopt, std::move(bytes)};
    return true;
  }
  // The destination is on disk and may be the cached file, so the cache goes before anything is
  // written.
  last_copied_in_.reset();
  if (from_memory) {
    std::unique_ptr<ByteReader> reader = OpenRead(from, error);
    // A working file leaves as the bytes OpenRead gives: its own bytes, or its sound encoded by
    // the source's extension.
    return reader && WriteToFile(*reader, to, error);
  }
  return disk_.Copy(from, to, error);
}

bool MemoryWorkDir::Remove(const std::string& path, std::string* error) {
  if (!IsWorkingFile(path)) {
    last_copied_in_.reset();
    return disk_.Remove(path, error);
  }
  // Removing an absent working file still succeeds, and a disk file of the same name is left
  // alone.
  files_.erase(path);
  return true;
}

}  // namespace tamboro
