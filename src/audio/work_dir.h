#pragma once
// The files a run works on. Working files may live in memory; every other
// path is a real file, used exactly as given. An interface so the reference
// runner can keep everything on disk.

#include <cstdint>
#include <memory>
#include <string>

#include "audio/byte_reader.h"
#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

class Clip;
class FrameSource;

class WorkDir {
 public:
  virtual ~WorkDir() = default;
  virtual bool Exists(const std::string& path) const = 0;
  // The file's bytes as they are (or, for an in-memory working file, as they
  // would be) on disk. Null with a reason when there is no such file.
  virtual std::unique_ptr<ByteReader> OpenRead(const std::string& path,
                                               std::string* error) const = 0;
  // Puts a working file on disk as `to` (its own path, or another name),
  // so a mix is not lost; true at once for a file that is on disk at `to`
  // already. A working file held as sound is written as `encoding` says;
  // *clipped (when given) counts the samples that did not fit.
  virtual bool Persist(const std::string& path, const std::string& to, const FileEncoding& encoding,
                       int64_t* clipped, std::string* error) = 0;

  // The sound a file holds. False with a reason naming the file.
  virtual bool ReadClip(const std::string& path, Clip* clip, std::string* error) = 0;
  // The same, to be read a block at a time by a caller that converts it on
  // the way and so never holds it whole (a file on disk); a sound held
  // already is given as held. Null with a reason naming the file.
  virtual std::unique_ptr<FrameSource> OpenSound(const std::string& path, std::string* error);
  // Makes or replaces the file with the sound, typed by the path's
  // extension, its samples as `encoding` says (by default 16-bit, Ogg Vorbis
  // coded from the 16-bit values); *clipped (when given) counts the samples
  // that did not fit in a file written now (0 for a working file kept as
  // sound, whatever the encoding). On failure the old file is left as it
  // was; a file on disk is replaced, or kept as on_taken says.
  virtual bool WriteClip(const std::string& path, const Clip& clip, const FileEncoding& encoding,
                         int64_t* clipped, std::string* error, const OnNameTaken& on_taken) = 0;
  // Makes or replaces `to` with the bytes of `from`.
  virtual bool Copy(const std::string& from, const std::string& to, std::string* error) = 0;
  // Removes the file; an absent file is no error.
  virtual bool Remove(const std::string& path, std::string* error) = 0;
};

}  // namespace tamboro
