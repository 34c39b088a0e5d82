#include "platform/log_file.h"

#include <streambuf>

namespace tamboro {

struct LogFile::Impl {
  // Writes straight to the file; a write that fails (a full disk, a
  // file-size limit) is noted once and every later one dropped, so the log
  // never has holes in its middle.
  class FileBuf : public std::streambuf {
   public:
    explicit FileBuf(int fd) : fd_(fd) {}
    const std::string& failure() const { return failure_; }

   protected:
    std::streamsize xsputn(const char* data, std::streamsize n) override {
      if (!failure_.empty()) return 0;
      std::streamsize done = 0;
      while (done < n) {
        const int64_t wrote = WriteSome(fd_, data + done, static_cast<size_t>(n - done), &failure_);
        if (wrote <= 0) {
          if (wrote == 0) failure_ = "nothing could be written";
          return done;
        }
        done += wrote;
      }
      return done;
    }
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      const char byte = traits_type::to_char_type(c);
      return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

   private:
    int fd_;
    std::string failure_;
  };

  Impl(std::string p, int descriptor) : path(std::move(p)), fd(descriptor), buf(descriptor), stream(&buf) {}
  ~Impl() { Close(fd); }
  std::string path;
  int fd;
  FileBuf buf;
  std::ostream stream;
};

namespace {

// More logs of one name at once than this are not runs but a loop.
constexpr int kMostNamesTried = 1000;

}  // namespace

std::optional<LogFile> LogFile::Create(const std::string& wanted, std::string* error, const OnNameTaken& in_use) {
  std::string path = wanted;
  for (int tried = 0; in_use && tried < kMostNamesTried && InUseByAnotherRun(path); ++tried) {
    path = in_use.next_name(path);
  }
  const int fd = MakeInPlace(path, error);
  if (fd < 0) return std::nullopt;
  return LogFile(std::make_unique<Impl>(path, fd));
}

LogFile::LogFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LogFile::LogFile(LogFile&&) noexcept = default;
LogFile& LogFile::operator=(LogFile&&) noexcept = default;
LogFile::~LogFile() = default;

std::ostream& LogFile::stream() { return impl_->stream; }
const std::string& LogFile::path() const { return impl_->path; }
bool LogFile::complete() const { return impl_->buf.failure().empty(); }
const std::string& LogFile::failure() const { return impl_->buf.failure(); }

}  // namespace tamboro
