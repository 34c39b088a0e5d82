#include "audio/sndfile_writing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "audio/audio_encoding.h"
#include "audio/dither.h"
#include "audio/mix.h"
#include "audio/quantise.h"
#include "audio/sndfile_functions.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

// The scale of QuantiseTo16, undone for the encoder that takes floats.
constexpr float kSixteenBitScale = 32768.0f;
// libsndfile takes a 24-bit sample in the top bits of an int.
constexpr int kTwentyFourBitShift = 8;

struct SndfileCloser {
  const SndfileFunctions* lib;
  void operator()(SNDFILE* file) const { lib->close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// libsndfile's writes through our file, so that a failed write keeps the
// system's reason ("No space left on device") where libsndfile itself would
// say only "Unspecified internal error.".
struct FileIo {
  OutputFile& out;
  std::string& failure;  // the first failed write's reason

  static FileIo& Of(void* self) { return *static_cast<FileIo*>(self); }
  static sf_count_t Length(void* self) { return Of(self).out.Size(); }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) { return Of(self).out.Seek(offset, whence); }
  static sf_count_t Read(void* data, sf_count_t count, void* self) {
    const int64_t got = Of(self).out.Read(data, static_cast<size_t>(count));
    return got < 0 ? 0 : got;
  }
  static sf_count_t Write(const void* data, sf_count_t count, void* self) {
    FileIo& io = Of(self);
    std::string why;
    if (!io.out.WriteAll(data, static_cast<size_t>(count), &why)) {
      if (io.failure.empty()) io.failure = why;
      return 0;
    }
    return count;
  }
  static sf_count_t Tell(void* self) { return Of(self).out.Seek(0, SEEK_CUR); }
};

SF_VIRTUAL_IO kFileIo = {FileIo::Length, FileIo::Seek, FileIo::Read, FileIo::Write, FileIo::Tell};

// Samples past full scale, which a 16-bit player cuts.
int64_t PastFullScale(const float* in, size_t n) {
  int16_t ignored[kRenderFrames];
  int64_t count = 0;
  for (size_t done = 0; done < n;) {
    const size_t m = std::min<size_t>(n - done, kRenderFrames);
    count += QuantiseTo16(in + done, m, ignored);
    done += m;
  }
  return count;
}

// One block of frames handed to libsndfile in the subtype's form; the
// samples that did not fit added to *clipped.
class BlockWriter {
 public:
  BlockWriter(const SndfileFunctions& lib, SNDFILE* file, int subtype, const FileEncoding& encoding, size_t samples)
      : lib_(lib), file_(file), subtype_(subtype), encoding_(encoding), floats_(samples), shorts_(samples), ints_(samples),
        noise_(encoding.dither ? samples : 0) {}

  float* floats() { return floats_.data(); }

  // The first `frames` frames of floats(), the file's samples from `first` on.
  bool Write(int64_t frames, int channels, uint64_t first, int64_t* clipped) {
    const size_t n = static_cast<size_t>(frames * channels);
    sf_count_t written = 0;
    if (subtype_ == SF_FORMAT_PCM_24) {
      *clipped += QuantiseTo24(floats_.data(), n, ints_.data());
      for (size_t i = 0; i < n; ++i) ints_[i] = static_cast<int32_t>(static_cast<uint32_t>(ints_[i]) << kTwentyFourBitShift);
      written = lib_.writef_int(file_, ints_.data(), frames);
    } else if (subtype_ == SF_FORMAT_FLOAT) {
      // Nothing is cut: a float file holds past full scale too.
      written = lib_.writef_float(file_, floats_.data(), frames);
    } else if (subtype_ == SF_FORMAT_VORBIS && encoding_.full_depth) {
      *clipped += PastFullScale(floats_.data(), n);
      written = lib_.writef_float(file_, floats_.data(), frames);
    } else {
      *clipped += Cut16(n, first);
      if (subtype_ == SF_FORMAT_VORBIS) {
        // A codec of floats: the 16-bit values go back to that scale, so the
        // file sounds as the WAV would.
        std::transform(shorts_.begin(), shorts_.begin() + static_cast<std::ptrdiff_t>(n), floats_.begin(),
                       [](int16_t s) { return static_cast<float>(s) / kSixteenBitScale; });
        written = lib_.writef_float(file_, floats_.data(), frames);
      } else {
        written = lib_.writef_short(file_, shorts_.data(), frames);
      }
    }
    return written == frames;
  }

 private:
  int64_t Cut16(size_t n, uint64_t first) {
    if (!encoding_.dither) return QuantiseTo16(floats_.data(), n, shorts_.data());
    dither_.Noise(first, n, noise_.data());
    return QuantiseTo16Dithered(floats_.data(), n, noise_.data(), shorts_.data());
  }

  const SndfileFunctions& lib_;
  SNDFILE* file_;
  int subtype_;
  const FileEncoding& encoding_;
  std::vector<float> floats_;
  std::vector<int16_t> shorts_;
  std::vector<int32_t> ints_;
  std::vector<float> noise_;
  TpdfDither dither_;
};

}  // namespace

bool WriteThroughSndfile(const std::string& path, const Clip& clip, const SndfileTarget& target,
                         const FileEncoding& encoding, int64_t* clipped, std::string* error,
                         const OnNameTaken& on_taken) {
  std::string write_failure;  // as FileIo saw it
  const auto fail = [&](const std::string& why) {
    // The write's own failure says more than the library's word for it.
    *error = write_failure.empty() ? "cannot write \"" + path + "\": " + why : write_failure;
    return false;
  };
  std::string why;
  const SndfileFunctions* lib = Sndfile(&why);
  if (lib == nullptr) return fail(why);
  SF_INFO info{};
  info.samplerate = clip.rate();
  info.channels = clip.channels();
  info.format = target.format;
  if (!lib->format_check(&info)) {
    return fail(std::string("a ") + target.name + " file cannot hold " + std::to_string(clip.channels()) +
                " channels at " + std::to_string(clip.rate()) + " Hz");
  }
  std::optional<OutputFile> out = OutputFile::Create(path, error, on_taken);
  if (!out) return false;
  // Declared after `out`, so it is closed before the temporary file goes.
  FileIo io{*out, write_failure};
  SndfileHandle file(lib->open_virtual(&kFileIo, SFM_WRITE, &info, &io), SndfileCloser{lib});
  if (!file) return fail(lib->strerror(nullptr));
  // A float file's PEAK chunk holds the time it was written: the same mix
  // would never make the same bytes twice.
  if ((target.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
    lib->command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  }
  if (target.vbr_quality) {
    double quality = *target.vbr_quality;
    if (lib->command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality) != SF_TRUE) {
      return fail(std::string("the ") + target.codec + " quality could not be set: " + lib->strerror(file.get()));
    }
  }

  const int channels = clip.channels();
  BlockWriter block(*lib, file.get(), target.format & SF_FORMAT_SUBMASK, encoding,
                    static_cast<size_t>(kRenderFrames * channels));
  int64_t clipped_total = 0;
  for (int64_t frame = 0; frame < clip.frames(); frame += kRenderFrames) {
    // A long mix is made as it is written: this is where an interrupted run
    // notices, and `out` takes its temporary file with it.
    ThrowIfInterrupted();
    const int64_t n = std::min(kRenderFrames, clip.frames() - frame);
    clip.Render(frame, n, block.floats());
    if (!block.Write(n, channels, static_cast<uint64_t>(frame * channels), &clipped_total)) {
      return fail(lib->strerror(file.get()));
    }
  }
  // Closing writes the encoder's last blocks (and the header's totals).
  if (const int closed = lib->close(file.release()); closed != SF_ERR_NO_ERROR) {
    return fail(lib->error_number(closed));
  }
  if (!out->Commit(error)) return false;
  if (clipped) *clipped = clipped_total;
  return true;
}

}  // namespace tamboro
