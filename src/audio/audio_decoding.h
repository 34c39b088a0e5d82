#pragma once
// Sound files read into Clips: whatever libsndfile reads (WAV, AIFF, FLAC,
// OGG, MP3), whatever its extension; plain PCM WAV and AIFF by the program
// itself, as libsndfile would read them (plain_pcm.h). A file is decoded a block at a time
// into pieces (sound_builder.h), so its quiet stretches cost nothing, and
// no further than the longest sound a song can use.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "audio/clip.h"

namespace tamboro {

// No song plays a sound longer than this: hits lie within six hours (the
// pattern loader's bound), and a 16-bit WAV holds little more. A longer
// file is refused once this much of it is read, however long it claims or
// turns out to be.
inline constexpr int64_t kLongestSoundSeconds = 6 * 60 * 60;

// The frames of an open sound file, as its decoder gives them: the seam
// through which tests count what is read.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int channels() const = 0;
  virtual int rate() const = 0;
  // The length the file's header claims, 0 when it says none: room is
  // made for it, but the frames read are what counts.
  virtual int64_t frames_hint() const { return 0; }
  // True when every value read is a number (integer samples): no scan for
  // NaN and infinity is needed.
  virtual bool numbers_only() const { return false; }
  // The whole sound when it is held already (a working file kept in
  // memory): a caller takes it rather than reading it again.
  virtual const Clip* held() const { return nullptr; }
  // Up to n interleaved frames into out; 0 at the end. False, with the
  // decoder's reason, when the file cannot be read on.
  virtual bool Read(float* out, int64_t n, int64_t* got, std::string* why) = 0;
};

// Reads a source to its end with the checks every decoded file passes: a
// usable channel count and rate, no further than max_seconds, and no value
// that is no number. Its errors name the file.
class SoundReader {
 public:
  SoundReader(FrameSource& source, std::string name, int64_t max_seconds)
      : source_(source), name_(std::move(name)), max_frames_(max_seconds * source.rate()), max_seconds_(max_seconds) {}

  // False for a channel count or rate no sound can have.
  bool Usable(std::string* error) const;
  // Up to n frames (fewer only at the end); 0 once the end is read, where
  // values that were no numbers are refused.
  bool Read(float* out, int64_t n, int64_t* got, std::string* error);
  int64_t frames_read() const { return read_; }

 private:
  FrameSource& source_;
  std::string name_;
  int64_t max_frames_;
  int64_t max_seconds_;
  int64_t read_ = 0;
  int64_t non_numbers_ = 0;
};

// Reads the source to its end into *clip. False, with a reason naming the
// file (`name`), for an unusable format, a read error, or a sound longer
// than max_seconds; then nothing past max_seconds has been read.
bool DecodeFrames(FrameSource& source, const std::string& name, int64_t max_seconds, Clip* clip,
                  std::string* error);

// The sound of a file on disk, to be read a block at a time: a plain sample
// read whole and decoded from memory, a longer or coded file through its
// decoder. Null, with a reason naming the file, for a missing, empty or
// unknown file.
std::unique_ptr<FrameSource> OpenAudioFile(const std::string& path, std::string* error);

// The same for a file's bytes held in memory; `name` names it in errors.
std::unique_ptr<FrameSource> OpenAudioBytes(std::shared_ptr<const std::string> bytes, const std::string& name,
                                            std::string* error);

// False, with a reason naming the file, for a missing, unreadable or
// overlong file.
bool ReadAudioFile(const std::string& path, Clip* clip, std::string* error);

// The same for a file's bytes held in memory; `name` names it in errors.
bool DecodeAudioBytes(std::shared_ptr<const std::string> bytes, const std::string& name,
                      Clip* clip, std::string* error);

}  // namespace tamboro
