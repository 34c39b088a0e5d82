#pragma once
// A sound read between its samples: interpolated `factor` times over by a
// Kaiser-windowed sinc split into phases, one per place from a sample to
// the next. Each phase is a short FIR whose worst-case gain (the sum of its
// taps' magnitudes) is known, so a stretch of sound can be ruled out
// without being read: no value interpolated from samples of at most `m`
// passes m times that gain.
//
//   Oversampler over(4);
//   float peak = over.PeakAbove(x, n, loudest, 0);  // x[-before()] .. x[n - 1 + after()] readable

#include <cstdint>
#include <vector>

namespace tamboro {

class Oversampler {
 public:
  explicit Oversampler(int factor);

  int factor() const { return factor_; }
  // How many samples before and after its own an interpolated value reads.
  static constexpr int before() { return kTaps / 2 - 1; }
  static constexpr int after() { return kTaps / 2; }
  // The largest sum of tap magnitudes of any phase.
  double worst_gain() const { return worst_gain_; }

  // The largest of `known` and the magnitudes of the values interpolated at
  // and after each of samples [0, n) of one channel; x is readable over the
  // filter's reach, and no |sample| there passes `loudest`. Each value is
  // first summed over the middle taps only; the other taps, which add at
  // most their own worst-case gain times `loudest`, are summed only where
  // that could pass the largest value found.
  float PeakAbove(const float* x, int64_t n, float loudest, float known);

 private:
  static constexpr int kTaps = 160;  // per phase: see the band in oversampler.cc

  int factor_;
  std::vector<float> phases_;  // phase p's taps at [p * kTaps, (p + 1) * kTaps)
  double worst_gain_ = 0;
  double tail_gain_ = 0;  // the largest sum of magnitudes of a phase's taps outside its middle
  std::vector<float> sums_;  // middle-tap sums, reused
};

}  // namespace tamboro
