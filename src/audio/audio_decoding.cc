#include "audio/audio_decoding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/plain_pcm.h"
#include "audio/sample_scan.h"
#include "audio/sndfile_functions.h"
#include "audio/sound_builder.h"
#include "audio/sound_file_input.h"
#include "platform/file_reader.h"
#include "platform/memory_pages.h"

namespace tamboro {
namespace {

constexpr int kMaxChannels = 64;

// Files up to this size are read whole before they are decoded.
constexpr uint64_t kReadWholeBytes = uint64_t{1} << 20;

// Said instead of the decoder's "unknown format", which an empty file is not.
constexpr const char* kEmptyFile = "the file is empty";

struct MemoryFile {
  std::shared_ptr<const std::string> bytes;
  sf_count_t at = 0;
};

sf_count_t MemLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset;
  f->at = std::clamp<sf_count_t>(to, 0, size);
  return f->at;
}

sf_count_t MemRead(void* dst, sf_count_t n, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t count = std::clamp<sf_count_t>(static_cast<sf_count_t>(f->bytes->size()) - f->at, 0, n);
  std::memcpy(dst, f->bytes->data() + f->at, static_cast<size_t>(count));
  f->at += count;
  return count;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->at; }


// A file libsndfile decodes, read from its bytes in memory or from disk;
// the decoder is closed with the source.
class SndfileSource : public FrameSource {
 public:
  // Null, with the decoder's reason, for bytes it does not read.
  static std::unique_ptr<SndfileSource> FromBytes(const SndfileFunctions& lib,
                                                  std::shared_ptr<const std::string> bytes, std::string* why) {
    std::unique_ptr<SndfileSource> source(new SndfileSource(lib));
    source->memory_ = std::make_unique<MemoryFile>(MemoryFile{std::move(bytes)});
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    source->sf_ = lib.open_virtual(&io, SFM_READ, &source->info_, source->memory_.get());
    if (!source->sf_) {
      *why = lib.strerror(nullptr);
      return nullptr;
    }
    return source;
  }
  static std::unique_ptr<SndfileSource> FromFile(const SndfileFunctions& lib, FileReader file, std::string* why) {
    std::unique_ptr<SndfileSource> source(new SndfileSource(lib));
    source->input_ = std::make_unique<SoundFileInput>(SoundFileInput{std::move(file), {}});
    SF_VIRTUAL_IO io = SoundFileInput::Io();
    source->sf_ = lib.open_virtual(&io, SFM_READ, &source->info_, source->input_.get());
    if (!source->sf_) {
      const SoundFileInput& input = *source->input_;
      *why = input.file.size() == 0 ? kEmptyFile : !input.error.empty() ? input.error : lib.strerror(nullptr);
      return nullptr;
    }
    return source;
  }
  ~SndfileSource() override {
    if (sf_) lib_.close(sf_);
  }
  SndfileSource(const SndfileSource&) = delete;
  SndfileSource& operator=(const SndfileSource&) = delete;

  int channels() const override { return info_.channels; }
  int rate() const override { return info_.samplerate; }
  int64_t frames_hint() const override { return std::max<sf_count_t>(info_.frames, 0); }
  // Integer samples (FLAC's too) become floats by a scale: always numbers.
  bool numbers_only() const override {
    switch (info_.format & SF_FORMAT_SUBMASK) {
      case SF_FORMAT_PCM_S8:
      case SF_FORMAT_PCM_U8:
      case SF_FORMAT_PCM_16:
      case SF_FORMAT_PCM_24:
      case SF_FORMAT_PCM_32:
      case SF_FORMAT_ULAW:
      case SF_FORMAT_ALAW:
        return true;
      default:
        return false;
    }
  }
  bool Read(float* out, int64_t n, int64_t* got, std::string* why) override {
    *got = std::max<sf_count_t>(lib_.readf_float(sf_, out, n), 0);
    if (*got == 0 && lib_.error(sf_)) {
      *why = lib_.strerror(sf_);
      return false;
    }
    if (*got == 0 && input_ && !input_->error.empty()) {
      *why = input_->error;  // a read the decoder took for the end is no end
      return false;
    }
    return true;
  }

 private:
  explicit SndfileSource(const SndfileFunctions& lib) : lib_(lib) {}

  const SndfileFunctions& lib_;
  // What the decoder reads through, one of the two.
  std::unique_ptr<MemoryFile> memory_;
  std::unique_ptr<SoundFileInput> input_;
  SNDFILE* sf_ = nullptr;
  SF_INFO info_{};
};

}  // namespace

bool SoundReader::Usable(std::string* error) const {
  const int channels = source_.channels();
  if (channels < 1 || channels > kMaxChannels || source_.rate() <= 0) {
    *error = "\"" + name_ + "\" has " + std::to_string(channels) + " channels at " +
             std::to_string(source_.rate()) + " Hz, which cannot be used";
    return false;
  }
  return true;
}

bool SoundReader::Read(float* out, int64_t n, int64_t* got, std::string* error) {
  // Never trusting the length a header claims: one frame past the longest
  // usable sound is enough to refuse it.
  const int channels = source_.channels();
  int64_t done = 0;
  while (done < n) {
    const int64_t want = std::min(n - done, max_frames_ + 1 - read_);
    int64_t given = 0;
    std::string why;
    if (!source_.Read(out + done * channels, want, &given, &why)) {
      *error = "cannot read \"" + name_ + "\": " + why;
      return false;
    }
    if (given <= 0) break;
    // A float file may hold NaN or infinity: played, one such sample makes
    // the whole mix nonsense, so the sound is refused by name.
    if (!source_.numbers_only()) non_numbers_ += CountNonFinite(out + done * channels, static_cast<size_t>(given * channels));
    done += given;
    read_ += given;
    if (read_ > max_frames_) {
      const bool hours = max_seconds_ % 3600 == 0;
      *error = "\"" + name_ + "\" is longer than " + std::to_string(hours ? max_seconds_ / 3600 : max_seconds_) +
               (hours ? " hours" : " seconds") + ", longer than any song can play";
      return false;
    }
  }
  *got = done;
  if (done == 0 && non_numbers_ > 0) {
    *error = "\"" + name_ + "\" holds " + std::to_string(non_numbers_) +
             " values that are no numbers (NaN or infinity), not a sound to play";
    return false;
  }
  return true;
}

bool DecodeFrames(FrameSource& source, const std::string& name, int64_t max_seconds, Clip* clip,
                  std::string* error) {
  if (const Clip* held = source.held()) {
    *clip = *held;
    return true;
  }
  SoundReader reader(source, name, max_seconds);
  if (!reader.Usable(error)) return false;
  const int channels = source.channels();
  constexpr int64_t kReadFrames = 8192;
  SoundBuilder built(source.rate(), channels);
  built.Expect(std::min(source.frames_hint(), max_seconds * source.rate()));
  // As long as the header says the sound is (and one frame more, which
  // finds the end), up to a block small enough to come from memory the
  // process has used before; not zeroed before it is read into.
  // The hint is the header's word: any number, the largest included.
  const int64_t buffer_frames = std::clamp<int64_t>(source.frames_hint(), 1023, kReadFrames - 1) + 1;
  const std::unique_ptr<float[]> buffer(new float[static_cast<size_t>(buffer_frames * channels)]);
  float* const buf = buffer.get();
  PrepareForWriting(buf, static_cast<size_t>(buffer_frames * channels) * sizeof(float));
  while (true) {
    int64_t got = 0;
    if (!reader.Read(buf, buffer_frames, &got, error)) return false;
    if (got <= 0) break;
    built.Append(buf, got);
  }
  *clip = built.Finish();
  return true;
}

std::unique_ptr<FrameSource> OpenAudioBytes(std::shared_ptr<const std::string> bytes, const std::string& name,
                                            std::string* error) {
  if (bytes->empty()) {
    *error = "cannot read \"" + name + "\": " + kEmptyFile;
    return nullptr;
  }
  if (std::optional<PcmLayout> layout = FindPlainPcm(*bytes)) {
    return std::make_unique<PlainPcmSource>(std::move(bytes), *layout);
  }
  std::string why;
  const SndfileFunctions* lib = Sndfile(&why);
  std::unique_ptr<SndfileSource> source;
  if (lib != nullptr) source = SndfileSource::FromBytes(*lib, std::move(bytes), &why);
  if (!source) *error = "cannot read \"" + name + "\": " + why;
  return source;
}

std::unique_ptr<FrameSource> OpenAudioFile(const std::string& path, std::string* error) {
  std::string why;
  std::optional<FileReader> file = FileReader::Open(path, &why);
  if (!file) {
    *error = "cannot read \"" + path + "\": " + why;
    return nullptr;
  }
  if (file->size() <= kReadWholeBytes) {
    // A drum sample is read in one call and decoded from memory: the
    // decoder's many small reads of the header and blocks are each a call
    // to the system otherwise.
    auto bytes = std::make_shared<std::string>();
    bytes->reserve(static_cast<size_t>(file->size()));
    PrepareForWriting(bytes->data(), bytes->capacity());
    bytes->resize(static_cast<size_t>(file->size()));
    size_t done = 0;
    while (done < bytes->size()) {
      const int64_t got = file->Read(bytes->data() + done, bytes->size() - done, &why);
      if (got < 0) {
        *error = "cannot read \"" + path + "\": " + why;
        return nullptr;
      }
      if (got == 0) break;  // shorter than when opened: what is there is the file
      done += static_cast<size_t>(got);
    }
    bytes->resize(done);
    return OpenAudioBytes(std::move(bytes), path, error);
  }
  const SndfileFunctions* lib = Sndfile(&why);
  std::unique_ptr<SndfileSource> source;
  if (lib != nullptr) source = SndfileSource::FromFile(*lib, std::move(*file), &why);
  if (!source) *error = "cannot read \"" + path + "\": " + why;
  return source;
}

bool ReadAudioFile(const std::string& path, Clip* clip, std::string* error) {
  std::unique_ptr<FrameSource> source = OpenAudioFile(path, error);
  return source != nullptr && DecodeFrames(*source, path, kLongestSoundSeconds, clip, error);
}

bool DecodeAudioBytes(std::shared_ptr<const std::string> bytes, const std::string& name,
                      Clip* clip, std::string* error) {
  std::unique_ptr<FrameSource> source = OpenAudioBytes(std::move(bytes), name, error);
  return source != nullptr && DecodeFrames(*source, name, kLongestSoundSeconds, clip, error);
}

}  // namespace tamboro
