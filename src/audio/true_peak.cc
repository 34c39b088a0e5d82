#include "audio/true_peak.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/interrupt.h"

namespace tamboro {
namespace {

// Four times 44.1 kHz, as BS.1770 oversamples.
constexpr int kTruePeakRate = 176400;
constexpr int kLeastFactor = 2;
// Frames a kept sample peak stands for: an hour at 48 kHz keeps 11 MB.
constexpr int64_t kStretchFrames = 64;
// Frames read again at a time: the filter reads its reach around them.
constexpr int64_t kVisitStretches = 4;
constexpr int64_t kVisitFrames = kStretchFrames * kVisitStretches;
// Rounding in the float sums, allowed for in every bound.
constexpr double kRoundingMargin = 1 + 1e-5;

}  // namespace

int TruePeakMeter::Factor(int rate) {
  return std::max(kLeastFactor, (kTruePeakRate + rate - 1) / rate);
}

TruePeakMeter::TruePeakMeter(int rate, int channels) : channels_(channels), oversampler_(Factor(rate)) {}

void TruePeakMeter::Add(const float* samples, int64_t frames) {
  for (int64_t done = 0; done < frames;) {
    if (frames_ % kStretchFrames == 0) stretch_peaks_.push_back(0);
    const int64_t n = std::min(frames - done, kStretchFrames - frames_ % kStretchFrames);
    float& peak = stretch_peaks_.back();
    const float* from = samples + done * channels_;
    for (int64_t i = 0; i < n * channels_; ++i) peak = std::max(peak, std::fabs(from[i]));
    sample_peak_ = std::max(sample_peak_, peak);
    done += n;
    frames_ += n;
  }
}

std::vector<double> TruePeakMeter::VisitBounds() const {
  const auto stretches = static_cast<int64_t>(stretch_peaks_.size());
  const int64_t visits = (stretches + kVisitStretches - 1) / kVisitStretches;
  // A visit's values read its frames and the filter's reach around them:
  // within this many stretches around. (The first and last visits take in
  // the values that ring before the first sample and after the last, which
  // read only samples within the visits themselves.)
  constexpr int64_t kReach = (Oversampler::after() + kStretchFrames - 1) / kStretchFrames;
  const double gain = oversampler_.worst_gain() * kRoundingMargin;
  std::vector<double> bounds(static_cast<size_t>(visits), 0.0);
  for (int64_t v = 0; v < visits; ++v) {
    float loudest = 0;
    const int64_t from = std::max<int64_t>(0, v * kVisitStretches - kReach);
    const int64_t to = std::min(stretches, (v + 1) * kVisitStretches + kReach);
    for (int64_t s = from; s < to; ++s) loudest = std::max(loudest, stretch_peaks_[static_cast<size_t>(s)]);
    bounds[static_cast<size_t>(v)] = loudest * gain;
  }
  return bounds;
}

double TruePeakMeter::Finish(const Clip& sound) {
  const std::vector<double> bounds = VisitBounds();
  const auto visits = static_cast<int64_t>(bounds.size());
  std::vector<int64_t> order(static_cast<size_t>(visits));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int64_t a, int64_t b) { return bounds[static_cast<size_t>(a)] > bounds[static_cast<size_t>(b)]; });
  // The samples count too: the filter's passband ends short of the top of
  // the band.
  double peak = sample_peak_;
  for (const int64_t v : order) {
    if (bounds[static_cast<size_t>(v)] <= peak) break;
    ThrowIfInterrupted();
    const int64_t first = v == 0 ? -Oversampler::after() : v * kVisitFrames;
    const int64_t end = v + 1 == visits ? frames_ + Oversampler::after() : (v + 1) * kVisitFrames;
    peak = PeakAbove(sound, first, end - first, static_cast<float>(peak));
  }
  return peak;
}

float TruePeakMeter::PeakAbove(const Clip& sound, int64_t first, int64_t n, float peak) {
  const int64_t lead = Oversampler::before(), span = lead + n + Oversampler::after();
  frames_read_.assign(static_cast<size_t>(span * channels_), 0.0f);
  // Before the sound's start and past its end lies silence.
  const int64_t from = std::max<int64_t>(0, first - lead), to = std::min(frames_, first + n + Oversampler::after());
  if (to > from) sound.Render(from, to - from, frames_read_.data() + (from - (first - lead)) * channels_);
  channel_.resize(static_cast<size_t>(span));
  for (int c = 0; c < channels_; ++c) {
    float loudest = 0;
    for (int64_t i = 0; i < span; ++i) {
      const float sample = frames_read_[static_cast<size_t>(i * channels_ + c)];
      channel_[static_cast<size_t>(i)] = sample;
      loudest = std::max(loudest, std::fabs(sample));
    }
    peak = oversampler_.PeakAbove(channel_.data() + lead, n, loudest, peak);
  }
  return peak;
}

}  // namespace tamboro
