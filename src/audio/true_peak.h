#pragma once
// The true peak of a sound: the largest magnitude of the sound read four
// times over (at least 176.4 kHz) by a windowed-sinc oversampler
// (oversampler.h), where a peak between the samples shows. libebur128's
// own reading (a 49-tap filter) reads the demo's mix 0.14 dB under what
// finer readers (ffmpeg's at 192 kHz, sox's at sixteen times) agree on,
// which a ceiling cannot afford.
//
// The sound is not oversampled whole. As it streams by, the sample peak of
// every few frames is kept; no value interpolated in a stretch can pass the
// largest sample the filter reaches from it times the filter's worst-case
// gain. Stretches are then read again from the largest such bound down,
// until the bound falls to the peak already found; within a stretch only
// the values whose middle taps come near that peak are summed in full
// (Oversampler::PeakAbove). The answer is the filter's own, exactly.
//
//   TruePeakMeter meter(rate, channels);
//   meter.Add(block, frames);  ... in order
//   double peak = meter.Finish(clip);  // the clip whose frames were added

#include <cstdint>
#include <vector>

#include "audio/clip.h"
#include "audio/oversampler.h"

namespace tamboro {

class TruePeakMeter {
 public:
  TruePeakMeter(int rate, int channels);

  // `frames` interleaved frames of the sound, in order.
  void Add(const float* samples, int64_t frames);
  // The largest sample so far, linear.
  float sample_peak() const { return sample_peak_; }
  // After the last frames: the largest magnitude, linear, between the
  // samples too; 0 for silence. `sound` is what was added, read again
  // where a peak may lie. Throws Interrupted when a signal was caught.
  double Finish(const Clip& sound);

  // How many times the rate is multiplied: to 176.4 kHz at least, and
  // twice at the least.
  static int Factor(int rate);

 private:
  // By stretch of frames read again at once: no interpolated value there
  // is larger.
  std::vector<double> VisitBounds() const;
  // The largest of `peak` and the values interpolated in frames
  // [first, first + n).
  float PeakAbove(const Clip& sound, int64_t first, int64_t n, float peak);

  int channels_;
  Oversampler oversampler_;
  std::vector<float> stretch_peaks_;  // by stretch of kStretchFrames
  int64_t frames_ = 0;
  float sample_peak_ = 0;
  std::vector<float> frames_read_, channel_;
};

}  // namespace tamboro
