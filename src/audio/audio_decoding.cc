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


// An open libsndfile handle, closed with the source.
class SndfileSource : public FrameSource {
 public:
  SndfileSource(const SndfileFunctions& lib, SNDFILE* sf, const SF_INFO& info) : lib_(lib), sf_(sf), info_(info) {}
  ~SndfileSource() override { lib_.close(sf_); }
  SndfileSource(const SndfileSource&) = delete;
  SndfileSource& operator=(const SndfileSource&) = delete;

  int channels() const override { return info_.channels; }
  int rate() const override { return info_.samplerate; }
  int64_t frames_hint() const override { return std::max<sf_count_t>(info_.frames, 0); }
  bool Read(float* out, int64_t n, int64_t* got, std::string* why) override {
    *got = std::max<sf_count_t>(lib_.readf_float(sf_, out, n), 0);
    if (*got == 0 && lib_.error(sf_)) {
      *why = lib_.strerror(sf_);
      return false;
    }
    return true;
  }

 private:
  const SndfileFunctions& lib_;
  SNDFILE* sf_;
  SF_INFO info_;
};

bool Decode(const SndfileFunctions& lib, SNDFILE* sf, const SF_INFO& info, const std::string& name, Clip* clip,
            std::string* error) {
  SndfileSource source(lib, sf, info);
  return DecodeFrames(source, name, kLongestSoundSeconds, clip, error);
}

}  // namespace

bool DecodeFrames(FrameSource& source, const std::string& name, int64_t max_seconds, Clip* clip,
                  std::string* error) {
  const int channels = source.channels();
  if (channels < 1 || channels > kMaxChannels || source.rate() <= 0) {
    *error = "\"" + name + "\" has " + std::to_string(channels) + " channels at " +
             std::to_string(source.rate()) + " Hz, which cannot be used";
    return false;
  }
  // Read to the end, never trusting the length a header claims: one frame
  // past the longest usable sound is enough to refuse it.
  const int64_t max_frames = max_seconds * source.rate();
  constexpr int64_t kReadFrames = 8192;
  SoundBuilder built(source.rate(), channels);
  built.Expect(std::min(source.frames_hint(), max_frames));
  // As long as the header says the sound is (and one frame more, which
  // finds the end), up to a block small enough to come from memory the
  // process has used before; not zeroed before it is read into.
  // The hint is the header's word: any number, the largest included.
  const int64_t buffer_frames = std::clamp<int64_t>(source.frames_hint(), 1023, kReadFrames - 1) + 1;
  const std::unique_ptr<float[]> buffer(new float[static_cast<size_t>(buffer_frames * channels)]);
  float* const buf = buffer.get();
  PrepareForWriting(buf, static_cast<size_t>(buffer_frames * channels) * sizeof(float));
  int64_t non_numbers = 0;
  while (true) {
    const int64_t want = std::min(buffer_frames, max_frames + 1 - built.frames());
    int64_t got = 0;
    std::string why;
    if (!source.Read(buf, want, &got, &why)) {
      *error = "cannot read \"" + name + "\": " + why;
      return false;
    }
    if (got <= 0) break;
    // A float file may hold NaN or infinity: played, one such sample makes
    // the whole mix nonsense, so the sound is refused by name.
    const size_t values = static_cast<size_t>(got * channels);
    if (!source.numbers_only()) non_numbers += CountNonFinite(buf, values);
    built.Append(buf, got);
    if (built.frames() > max_frames) {
      const bool hours = max_seconds % 3600 == 0;
      *error = "\"" + name + "\" is longer than " + std::to_string(hours ? max_seconds / 3600 : max_seconds) +
               (hours ? " hours" : " seconds") + ", longer than any song can play";
      return false;
    }
  }
  if (non_numbers > 0) {
    *error = "\"" + name + "\" holds " + std::to_string(non_numbers) +
             " values that are no numbers (NaN or infinity), not a sound to play";
    return false;
  }
  *clip = built.Finish();
  return true;
}

bool ReadAudioFile(const std::string& path, Clip* clip, std::string* error) {
  std::string why;
  std::optional<FileReader> file = FileReader::Open(path, &why);
  if (!file) {
    *error = "cannot read \"" + path + "\": " + why;
    return false;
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
        return false;
      }
      if (got == 0) break;  // shorter than when opened: what is there is the file
      done += static_cast<size_t>(got);
    }
    bytes->resize(done);
    return DecodeAudioBytes(std::move(bytes), path, clip, error);
  }
  const SndfileFunctions* lib = Sndfile(&why);
  if (lib == nullptr) {
    *error = "cannot read \"" + path + "\": " + why;
    return false;
  }
  SoundFileInput input{std::move(*file), {}};
  SF_VIRTUAL_IO io = SoundFileInput::Io();
  SF_INFO info{};
  SNDFILE* sf = lib->open_virtual(&io, SFM_READ, &info, &input);
  if (!sf) {
    *error = "cannot read \"" + path + "\": " +
             (input.file.size() == 0 ? kEmptyFile : !input.error.empty() ? input.error : lib->strerror(nullptr));
    return false;
  }
  if (!Decode(*lib, sf, info, path, clip, error)) return false;
  // A read the decoder took for the end is no end.
  if (!input.error.empty()) {
    *error = "cannot read \"" + path + "\": " + input.error;
    return false;
  }
  return true;
}

bool DecodeAudioBytes(std::shared_ptr<const std::string> bytes, const std::string& name,
                      Clip* clip, std::string* error) {
  if (bytes->empty()) {
    *error = "cannot read \"" + name + "\": " + kEmptyFile;
    return false;
  }
  if (std::optional<PcmLayout> layout = FindPlainPcm(*bytes)) {
    PlainPcmSource source(std::move(bytes), *layout);
    return DecodeFrames(source, name, kLongestSoundSeconds, clip, error);
  }
  std::string why;
  const SndfileFunctions* lib = Sndfile(&why);
  if (lib == nullptr) {
    *error = "cannot read \"" + name + "\": " + why;
    return false;
  }
  MemoryFile file{std::move(bytes)};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info{};
  SNDFILE* sf = lib->open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    *error = "cannot read \"" + name + "\": " + lib->strerror(nullptr);
    return false;
  }
  return Decode(*lib, sf, info, name, clip, error);
}

}  // namespace tamboro
