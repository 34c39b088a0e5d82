#pragma once
// The run's working files in memory; every other path on disk. Which names
// in the program folder are working files is the renderer's rule, handed in.
// A working-file name is never read from disk, so a file an earlier broken
// run left there is never used, and two runs never share scratch files.
//
//   MemoryWorkDir work_dir(program_dir, IsWorkingFileName);
//   BuiltinRunner runner(work_dir);

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/clip.h"
#include "audio/disk_work_dir.h"

namespace tamboro {

class MemoryWorkDir : public WorkDir {
 public:
  // True for the name, within the folder, of a working file.
  using WorkingFileRule = bool (*)(std::string_view name);

  // program_dir is used as given and ends in '/'.
  MemoryWorkDir(std::string program_dir, WorkingFileRule is_working_file);

  // True for program_dir + a working-file name, byte for byte.
  bool IsWorkingFile(const std::string& path) const;
  // Working files held now.
  size_t file_count() const { return files_.size(); }

  bool Exists(const std::string& path) const override;
  std::unique_ptr<ByteReader> OpenRead(const std::string& path, std::string* error) const override;
  bool Persist(const std::string& path, const std::string& to, const FileEncoding& encoding,
               int64_t* clipped, std::string* error) override;
  bool ReadClip(const std::string& path, Clip* clip, std::string* error) override;
  std::unique_ptr<FrameSource> OpenSound(const std::string& path, std::string* error) override;
  bool WriteClip(const std::string& path, const Clip& clip, const FileEncoding& encoding, int64_t* clipped,
                 std::string* error, const OnNameTaken& on_taken) override;
  bool Copy(const std::string& from, const std::string& to, std::string* error) override;
  bool Remove(const std::string& path, std::string* error) override;

 private:
  // A working file: a sound, or the bytes of a real file copied in (decoded
  // when first read as sound).
  struct File {
    std::optional<Clip> clip;
    std::shared_ptr<const std::string> bytes;
  };

  const File* Find(const std::string& key) const;
  std::string program_dir_;
  WorkingFileRule is_working_file_;
  std::map<std::string, File> files_;  // by path
  // The bytes of the real file copied in last, until anything is written
  // to disk: a file copied in twice in a row (the template, as the canvas
  // and its copy) is read once.
  struct CopiedIn {
    std::string path;
    std::shared_ptr<const std::string> bytes;
  };
  std::optional<CopiedIn> last_copied_in_;
  DiskWorkDir disk_;
};

}  // namespace tamboro
