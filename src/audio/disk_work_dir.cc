#include "audio/disk_work_dir.h"

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
#include "audio/byte_readers.h"
#include "audio/clip.h"
#include "audio/compressed_encoding.h"
#include "platform/path_facts.h"
#include "platform/paths.h"

namespace tamboro {
namespace {

// An empty path names nothing here (KindOfPath takes it for the working folder).
bool IsRegularFile(const std::string& path) { return !path.empty() && KindOfPath(path) == PathKind::kFile; }

bool IsFolder(const std::string& path) { return !path.empty() && KindOfPath(path) == PathKind::kFolder; }

// Why a path that is no regular file cannot be read: missing, or what it is
// instead (a pipe, a device), never "no such file" for what is there.
std::string CannotRead(const std::string& path) {
  const std::string why = WhyNoRegularFile(path);
  return why == "no such file" ? "no such file: \"" + path + "\"" : "cannot read \"" + path + "\": " + why;
}

}  // namespace

bool DiskWorkDir::Exists(const std::string& path) const { return IsRegularFile(path); }

std::unique_ptr<ByteReader> DiskWorkDir::OpenRead(const std::string& path, std::string* error) const {
  if (!IsRegularFile(path)) {
    *error = CannotRead(path);
    return nullptr;
  }
  return FileByteReader::Open(path, error);
}

bool DiskWorkDir::Persist(const std::string& path, const std::string& to, const FileEncoding&,
                          int64_t* clipped, std::string* error) {
  if (clipped) *clipped = -1;  // written earlier, by someone else
  if (to != path) return Copy(path, to, error);
  if (Exists(path)) return true;
  *error = "no such file: \"" + path + "\"";
  return false;
}

bool DiskWorkDir::ReadClip(const std::string& path, Clip* clip, std::string* error) {
  std::unique_ptr<FrameSource> source = OpenSound(path, error);
  return source != nullptr && DecodeFrames(*source, path, kLongestSoundSeconds, clip, error);
}

std::unique_ptr<FrameSource> DiskWorkDir::OpenSound(const std::string& path, std::string* error) {
  if (!IsRegularFile(path)) {
    // A folder is most often a sample's name given to its folder by mistake.
    *error = IsFolder(path) ? "cannot read \"" + path + "\": it is a folder, not a sound file" : CannotRead(path);
    return nullptr;
  }
  return OpenAudioFile(path, error);
}

bool DiskWorkDir::WriteClip(const std::string& path, const Clip& clip, const FileEncoding& encoding,
                            int64_t* clipped, std::string* error, const OnNameTaken& on_taken) {
  AudioFileType type;
  if (AudioFileTypeOf(path, &type)) return WriteAudioFile(path, clip, type, encoding, clipped, error, on_taken);
  CompressedFileType compressed;
  if (CompressedFileTypeOf(path, &compressed)) {
    return WriteCompressedAudioFile(path, clip, compressed, encoding, clipped, error, on_taken);
  }
  *error = "cannot tell the audio type of \"" + path + "\" from its extension";
  return false;
}

bool DiskWorkDir::Copy(const std::string& from, const std::string& to, std::string* error) {
  std::unique_ptr<ByteReader> reader = OpenRead(from, error);
  if (!reader) return false;
  if (SameFile(from, to)) {
    *error = "\"" + from + "\" cannot be copied onto itself";
    return false;
  }
  return WriteToFile(*reader, to, error);
}

bool DiskWorkDir::Remove(const std::string& path, std::string* error) {
  // The name itself: a link goes, never what it leads to.
  switch (KindOfName(path)) {
    case PathKind::kNothing: return true;  // nothing to remove
    case PathKind::kFolder: *error = "\"" + path + "\" is a folder, not a file"; return false;
    case PathKind::kFile:
    case PathKind::kOther: break;
  }
  std::string why;
  if (!RemoveFile(path, &why)) {
    *error = "cannot delete \"" + path + "\": " + why;
    return false;
  }
  return true;
}

}  // namespace tamboro
