#pragma once
// Plain PCM WAV and AIFF files read by the program itself: nearly every
// drum sample, and the template, is one, and reading them needs no library
// loaded (sndfile_functions.h). Only a strict plain layout is taken: 16- or
// 24-bit integer samples, a well-formed header with known chunks of even
// size, the sound wholly within the file. Anything else is left to
// libsndfile, so what is read is always exactly what libsndfile reads:
// the same frames, and each sample as the same float (a 16-bit value over
// 32768, a 24-bit one over 8388608).
//
//   if (std::optional<PcmLayout> layout = FindPlainPcm(*bytes)) {
//     PlainPcmSource source(bytes, *layout);
//     DecodeFrames(source, ...);
//   }

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_decoding.h"

namespace tamboro {

struct PcmLayout {
  int channels = 0;
  int rate = 0;
  int bytes_per_sample = 0;  // 2 or 3
  bool big_endian = false;   // AIFF
  uint64_t data_offset = 0;  // the first frame's first byte
  int64_t frames = 0;
};

// The layout, when the bytes are a plain PCM WAV or AIFF file; none for
// anything else, however valid.
std::optional<PcmLayout> FindPlainPcm(std::string_view bytes);

// The frames of such a file, as floats.
class PlainPcmSource final : public FrameSource {
 public:
  PlainPcmSource(std::shared_ptr<const std::string> bytes, const PcmLayout& layout)
      : bytes_(std::move(bytes)), layout_(layout) {}
  int channels() const override { return layout_.channels; }
  int rate() const override { return layout_.rate; }
  int64_t frames_hint() const override { return layout_.frames; }
  bool numbers_only() const override { return true; }
  bool Read(float* out, int64_t n, int64_t* got, std::string* why) override;

 private:
  std::shared_ptr<const std::string> bytes_;
  PcmLayout layout_;
  int64_t next_ = 0;  // the next frame to read
};

}  // namespace tamboro
