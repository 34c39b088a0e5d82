#include "audio/disk_work_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
#include "audio/byte_readers.h"
#include "audio/clip.h"
#include "audio/compressed_encoding.h"
#include "platform/paths.h"

namespace tamboro {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

bool DiskWorkDir::Persist(const std::string& path, const std::string& to, int64_t* clipped,
                          std::string* error) {
  if (clipped) *clipped = -1;  // written earlier, by someone else
  if (to != path) return Copy(path, to, error);
  if (Exists(path)) return true;
  *error = "no such file: \"" + path + "\"";
  return false;
}

bool DiskWorkDir::ReadClip(const std::string& path, Clip* clip, std::string* error) {
  if (!IsRegularFile(path)) {
    // A folder is most often a sample's name given to its folder by mistake.
    *error = IsFolder(path) ? "cannot read \"" + path + "\": it is a folder, not a sound file" : CannotRead(path);
    return false;
  }
  return ReadAudioFile(path, clip, error);
}

bool DiskWorkDir::WriteClip(const std::string& path, const Clip& clip, int64_t* clipped,
                            std::string* error, const OnNameTaken& on_taken) {
  AudioFileType type;
  if (AudioFileTypeOf(path, &type)) return WriteAudioFile(path, clip, type, clipped, error, on_taken);
  CompressedFileType compressed;
  if (CompressedFileTypeOf(path, &compressed)) {
    return WriteCompressedAudioFile(path, clip, compressed, clipped, error, on_taken);
  }
  *error = "cannot tell the audio type of \"" + path + "\" from its extension";
  return false;
}

bool DiskWorkDir::Copy(const std::string& from, const std::string& to, std::string* error) {
  std::unique_ptr<ByteReader> reader = OpenRead(from, error);
  if (!reader) return false;
  struct stat a, b;
  if (::stat(from.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 &&
      a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
    *error = "\"" + from + "\" cannot be copied onto itself";
    return false;
  }
  return WriteToFile(*reader, to, error);
}

bool DiskWorkDir::Remove(const std::string& path, std::string* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;  // nothing to remove
  if (S_ISDIR(st.st_mode)) {
    *error = "\"" + path + "\" is a folder, not a file";
    return false;
  }
  if (std::remove(path.c_str()) != 0) {
    *error = "cannot delete \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tamboro
