#include "audio/oversampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamboro {
namespace {

// The band that libsoxr's high quality keeps when it upsamples: flat to
// 0.913 of the sound's Nyquist frequency, stopped by the Nyquist frequency
// itself, so half-way (-6 dB) at 0.9565. A drum mix holds noise up to the
// top of its band (synthesised hats, a sample's first step), and its true
// peak moves by a tenth of a dB with the filter's edge; this edge reads
// such mixes within 0.005 dB of libsoxr. 160 taps a phase with a Kaiser
// window of beta 11 (stopband near -110 dB) make a band edge that steep.
constexpr double kKaiserBeta = 11.0;
constexpr double kCutoff = 0.9565;  // of the Nyquist frequency
// The middle taps of a phase, those within eight samples of its value: most
// of a sinc's weight, summed first everywhere to rule most values out.
constexpr int kMiddleTaps = 16;
// Rounding in the float sums, allowed for where a value is ruled out.
constexpr float kRoundingMargin = 1 + 1e-5f;
// Values interpolated at a time, per pass over the taps: a stretch that
// stays in the first-level cache.
constexpr int64_t kChunk = 1024;

// The window and the sinc from arithmetic alone, no library functions but
// the square root (exact everywhere): the taps, and so the true peak, come
// out the same to the bit on every build.
double BesselI0(double x) {
  double term = 1, sum = 1;
  for (int k = 1; k < 64; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// sin(pi x) for x in [0, 1], by its Taylor series around the nearer of 0
// and 1/2.
double SinPiUnit(double x) {
  const bool near_half = x > 0.25 && x < 0.75;
  const double y = std::numbers::pi * (near_half ? x - 0.5 : (x > 0.5 ? 1 - x : x));
  double term = near_half ? 1 : y, sum = term;
  for (int k = near_half ? 2 : 3; k < 40; k += 2) {
    term *= -y * y / ((k - 1) * k);
    sum += term;
  }
  return sum;
}

// sin(pi x) for any x: fmod is exact, so the reduction adds no error.
double SinPi(double x) {
  double r = std::fmod(std::fabs(x), 2.0);
  double sign = x < 0 ? -1 : 1;
  if (r > 1) {
    r -= 1;
    sign = -sign;
  }
  return sign * SinPiUnit(r);
}

// The first middle tap: tap before() weighs the value's own sample.
constexpr int kMiddleStart = Oversampler::before() - kMiddleTaps / 2 + 1;

}  // namespace

Oversampler::Oversampler(int factor) : factor_(factor) {
  const double half = kTaps / 2;
  const double i0_beta = BesselI0(kKaiserBeta);
  phases_.resize(static_cast<size_t>(factor_ * kTaps));
  for (int p = 0; p < factor_; ++p) {
    const double fraction = static_cast<double>(p) / factor_;
    std::vector<double> taps(static_cast<size_t>(kTaps));
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
      // Tap i weighs sample i - before() from the value `fraction` after sample 0.
      const double t = (i - before()) - fraction;
      const double x = kCutoff * t;
      const double sinc = x == 0 ? 1 : SinPi(x) / (std::numbers::pi * x);
      const double r = t / half;
      taps[static_cast<size_t>(i)] = sinc * BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / i0_beta;
      sum += taps[static_cast<size_t>(i)];
    }
    // Each phase passes a constant as it is.
    double magnitudes = 0, tail = 0;
    for (int i = 0; i < kTaps; ++i) {
      const float tap = static_cast<float>(taps[static_cast<size_t>(i)] / sum);
      phases_[static_cast<size_t>(p * kTaps + i)] = tap;
      magnitudes += std::fabs(static_cast<double>(tap));
      if (i < kMiddleStart || i >= kMiddleStart + kMiddleTaps) tail += std::fabs(static_cast<double>(tap));
    }
    worst_gain_ = std::max(worst_gain_, magnitudes);
    tail_gain_ = std::max(tail_gain_, tail);
  }
  sums_.resize(static_cast<size_t>(kChunk));
}

float Oversampler::PeakAbove(const float* x, int64_t n, float loudest, float known) {
  const float tail_bound = static_cast<float>(tail_gain_) * loudest * kRoundingMargin;
  for (int64_t start = 0; start < n; start += kChunk) {
    const int64_t count = std::min(kChunk, n - start);
    const float* first = x + start - before();
    for (int p = 0; p < factor_; ++p) {
      const float* taps = phases_.data() + static_cast<size_t>(p * kTaps);
      float* sums = sums_.data();
      std::fill(sums, sums + count, 0.0f);
      // Tap by tap over the stretch: the inner loop runs along the samples,
      // which the compiler turns to vector code.
      for (int i = kMiddleStart; i < kMiddleStart + kMiddleTaps; ++i) {
        const float tap = taps[i];
        const float* from = first + i;
        for (int64_t m = 0; m < count; ++m) sums[m] += tap * from[m];
      }
      for (int64_t m = 0; m < count; ++m) {
        if (std::fabs(sums[m]) * kRoundingMargin + tail_bound <= known) continue;
        // Every tap in order: the value is the same however the sound is
        // visited.
        const float* from = first + m;
        float value = 0;
        for (int i = 0; i < kTaps; ++i) value += taps[i] * from[i];
        known = std::max(known, std::fabs(value));
      }
    }
  }
  return known;
}

}  // namespace tamboro
