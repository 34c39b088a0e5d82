#include "audio/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/mix.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

struct MeterDeleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

constexpr int kModes = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK;

// A linear peak in decibels; none for silence.
std::optional<double> PeakDb(double linear) {
  if (!(linear > 0)) return std::nullopt;
  return 20 * std::log10(linear);
}

// The largest of a peak over every channel.
bool LargestPeak(ebur128_state* meter, int channels, int (*peak_of)(ebur128_state*, unsigned, double*),
                 double* peak) {
  *peak = 0;
  for (int channel = 0; channel < channels; ++channel) {
    double value = 0;
    if (peak_of(meter, static_cast<unsigned>(channel), &value) != EBUR128_SUCCESS) return false;
    *peak = std::max(*peak, value);
  }
  return true;
}

}  // namespace

bool MeasureLoudness(const Clip& clip, Loudness* loudness, std::string* error) {
  const int channels = clip.channels();
  Meter meter(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(clip.rate()), kModes));
  if (!meter) {
    *error = "the loudness meter could not be made for " + std::to_string(channels) + " channel(s) at " +
             std::to_string(clip.rate()) + " Hz";
    return false;
  }
  std::vector<float> block(static_cast<size_t>(kRenderFrames * channels));
  for (int64_t at = 0; at < clip.frames(); at += kRenderFrames) {
    ThrowIfInterrupted();
    const int64_t n = std::min(kRenderFrames, clip.frames() - at);
    clip.Render(at, n, block.data());
    if (ebur128_add_frames_float(meter.get(), block.data(), static_cast<size_t>(n)) != EBUR128_SUCCESS) {
      *error = "the loudness meter ran out of memory";
      return false;
    }
  }
  Loudness measured;
  double integrated = 0;
  if (ebur128_loudness_global(meter.get(), &integrated) != EBUR128_SUCCESS ||
      ebur128_loudness_range(meter.get(), &measured.range_lu) != EBUR128_SUCCESS) {
    *error = "the loudness meter could not sum its blocks";
    return false;
  }
  // No block above the absolute gate reads as minus infinity.
  if (std::isfinite(integrated)) measured.integrated_lufs = integrated;
  if (!std::isfinite(measured.range_lu)) measured.range_lu = 0;
  double true_peak = 0, sample_peak = 0;
  if (!LargestPeak(meter.get(), channels, ebur128_true_peak, &true_peak) ||
      !LargestPeak(meter.get(), channels, ebur128_sample_peak, &sample_peak)) {
    *error = "the loudness meter could not give its peaks";
    return false;
  }
  measured.true_peak_dbtp = PeakDb(true_peak);
  measured.sample_peak_dbfs = PeakDb(sample_peak);
  *loudness = measured;
  return true;
}

}  // namespace tamboro
