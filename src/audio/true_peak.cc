#include "audio/true_peak.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "audio/mix.h"

namespace tamboro {
namespace {

// Four times 44.1 kHz, as BS.1770 oversamples: soxr's filter is fine
// enough there to read the demo within 0.03 dB of sox at sixteen times.
constexpr int kTruePeakRate = 176400;
constexpr int kLeastFactor = 2;

}  // namespace

TruePeakMeter::~TruePeakMeter() {
  if (soxr_ != nullptr) soxr_delete(soxr_);
}

int TruePeakMeter::Factor(int rate) {
  return std::max(kLeastFactor, (kTruePeakRate + rate - 1) / rate);
}

bool TruePeakMeter::Start(int rate, int channels, std::string* error) {
  const int factor = Factor(rate);
  soxr_error_t err = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ | SOXR_LINEAR_PHASE, 0);
  soxr_ = soxr_create(rate, static_cast<double>(rate) * factor, static_cast<unsigned>(channels), &err, &io,
                      &quality, nullptr);
  if (err != nullptr || soxr_ == nullptr) {
    *error = std::string("the true-peak oversampler: ") + (err != nullptr ? err : "cannot start");
    return false;
  }
  channels_ = channels;
  out_frames_ = static_cast<size_t>(kRenderFrames * factor) + 256;
  out_.resize(out_frames_ * static_cast<size_t>(channels));
  return true;
}

bool TruePeakMeter::Take(const float* samples, size_t frames, std::string* error) {
  size_t fed = 0;
  const bool flushing = samples == nullptr;
  for (;;) {
    size_t used = 0, made = 0;
    const soxr_error_t err = soxr_process(soxr_, flushing ? nullptr : samples + fed * channels_,
                                          frames - fed, &used, out_.data(), out_frames_, &made);
    if (err != nullptr) {
      *error = std::string("the true-peak oversampler: ") + err;
      return false;
    }
    fed += used;
    for (size_t i = 0; i < made * static_cast<size_t>(channels_); ++i) peak_ = std::max(peak_, std::fabs(out_[i]));
    if (flushing ? made == 0 : fed >= frames && made < out_frames_) return true;
  }
}

bool TruePeakMeter::Add(const float* samples, int64_t frames, std::string* error) {
  // The samples themselves count too: the filter's passband ends short of
  // the top of the band.
  for (int64_t i = 0; i < frames * channels_; ++i) peak_ = std::max(peak_, std::fabs(samples[i]));
  return Take(samples, static_cast<size_t>(frames), error);
}

bool TruePeakMeter::Finish(double* peak, std::string* error) {
  if (!Take(nullptr, 0, error)) return false;
  *peak = peak_;
  return true;
}

}  // namespace tamboro
