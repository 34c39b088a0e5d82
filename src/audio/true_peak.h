#pragma once
// The true peak of a sound fed block by block: the largest magnitude of the
// sound oversampled to at least 176.4 kHz by libsoxr (high quality, linear
// phase), where a peak between the samples shows. libebur128's own reading
// (a 49-tap filter at the same rate) reads the demo's mix 0.14 dB under
// what finer readers (ffmpeg's at 192 kHz, sox's at sixteen times) agree
// on, which a ceiling cannot afford.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct soxr;

namespace tamboro {

class TruePeakMeter {
 public:
  TruePeakMeter() = default;
  ~TruePeakMeter();
  TruePeakMeter(const TruePeakMeter&) = delete;
  TruePeakMeter& operator=(const TruePeakMeter&) = delete;

  // False, with the reason, when the oversampler cannot be made.
  bool Start(int rate, int channels, std::string* error);
  // `frames` interleaved frames of the sound, in order.
  bool Add(const float* samples, int64_t frames, std::string* error);
  // After the last frames: the largest magnitude, linear; 0 for silence.
  bool Finish(double* peak, std::string* error);

  // How many times the rate is multiplied: to 176.4 kHz at least, and
  // twice at the least.
  static int Factor(int rate);

 private:
  bool Take(const float* samples, size_t frames, std::string* error);

  soxr* soxr_ = nullptr;
  int channels_ = 0;
  std::vector<float> out_;
  size_t out_frames_ = 0;
  float peak_ = 0;
};

}  // namespace tamboro
