/*
 * Implements WorkDir on the file system: reads first check that the path names a regular file,
 * sounds are decoded from files, and clips are written in the type their extension picks.
 */
#pragma once
// Every file on disk, each path used exactly as given.

#include "audio/work_dir.h"

namespace tamboro {

class DiskWorkDir : public WorkDir {
 public:
  bool Exists(const std::string& path) const override;
  std::unique_ptr<ByteReader> OpenRead(const std::string& path, std::string* error) const override;
  // Copies to another path, or only checks that the file exists when the target is the path
  // itself.
  bool Persist(const std::string& path, const std::string& to, const FileEncoding& encoding,
               int64_t* clipped, std::string* error) override;
  bool ReadClip(const std::string& path, Clip* clip, std::string* error) override;
  std::unique_ptr<FrameSource> OpenSound(const std::string& path, std::string* error) override;
  bool WriteClip(const std::string& path, const Clip& clip, const FileEncoding& encoding, int64_t* clipped,
                 std::string* error, const OnNameTaken& on_taken) override;
  bool Copy(const std::string& from, const std::string& to, std::string* error) override;
  bool Remove(const std::string& path, std::string* error) override;
};

}  // namespace tamboro
