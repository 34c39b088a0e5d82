#pragma once
// A log written line by line as the run goes, made so that whatever stood at
// its name (a link to another file, a file shared by a hard link) is
// replaced, never written through: a new file is created exclusively beside
// the name and moved into its place before the first line. Every write is
// checked; the first failure is kept, so the run can say that the log is
// incomplete rather than point to it. While it is written it is locked, so
// a second run at the same time can take another name (a batch's logs).
//
//   std::string error;
//   std::optional<LogFile> log = LogFile::Create(home + "ktblog.txt", &error);
//   log->stream() << "TAMBORO v.97a\n";
//   if (!log->complete()) ... log->failure() ...

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/output_file.h"

namespace tamboro {

class LogFile {
 public:
  // None, with the reason, when the file cannot be made. in_use, when set,
  // names the log instead when another run is still writing one at the
  // name (path() then says which); unset, the other run's name is taken over.
  static std::optional<LogFile> Create(const std::string& path, std::string* error,
                                       const OnNameTaken& in_use = {});

  LogFile(LogFile&&) noexcept;
  LogFile& operator=(LogFile&&) noexcept;
  ~LogFile();

  // Each write reaches the file at once.
  std::ostream& stream();
  const std::string& path() const;
  bool complete() const;
  // The first write that failed, and why; empty while complete.
  const std::string& failure() const;

 private:
  struct Impl;
  explicit LogFile(std::unique_ptr<Impl> impl);
  // Each build's own calls (log_file_posix.cc, log_file_windows.cc):
  // whether another run holds the log at the name; a new file made beside
  // the name, locked and moved into its place (its descriptor, or -1 with
  // the reason); a write of at most n bytes (how many, or -1 with the
  // reason); the close.
  static bool InUseByAnotherRun(const std::string& path);
  static int MakeInPlace(const std::string& path, std::string* error);
  static int64_t WriteSome(int fd, const char* data, size_t n, std::string* error);
  static void Close(int fd);

  std::unique_ptr<Impl> impl_;
};

}  // namespace tamboro
