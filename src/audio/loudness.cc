/*
 * Measures a clip's loudness by rendering it in blocks of kRenderFrames frames and handing each
 * block both to a libebur128 meter, loaded on first use, and to a TruePeakMeter. The integrated
 * loudness and range come from the meter, both peaks from TruePeakMeter, and readings that are not
 * finite become none or zero. Shifted moves a finished measure by a gain without measuring again.
 */
#include "audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/ebur128_functions.h"
#include "audio/mix.h"
#include "audio/true_peak.h"
#include "platform/interrupt.h"

namespace tamboro {
namespace {

// Frees the state through the loaded library's own destroy, which takes the state's address rather
// than the state.
struct MeterDeleter {
  const Ebur128Functions* lib;
  void operator()(ebur128_state* state) const { lib->destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// Both peaks are read by TruePeakMeter: the sample peak on the way, the
// true peak by a finer oversampler than the meter's own.
constexpr int kModes = EBUR128_MODE_I | EBUR128_MODE_LRA;

// A linear peak in decibels; none for silence.
std::optional<double> PeakDb(double linear) {
  // The negated test sends zero, negatives and NaN alike to none; 0.5 gives 20·log10(0.5) ≈ -6.02
  // dB.
  if (!(linear > 0)) return std::nullopt;
  return 20 * std::log10(linear);
}

}  // namespace

bool MeasureLoudness(const Clip& clip, Loudness* loudness, std::string* error) {
  std::string why;
  const Ebur128Functions* lib = Ebur128(&why);
  if (lib == nullptr) {
    *error = "the loudness meter cannot be used: " + why;
    return false;
  }
  const int channels = clip.channels();
  Meter meter(lib->init(static_cast<unsigned>(channels), static_cast<unsigned long>(clip.rate()), kModes),
              MeterDeleter{lib});
  if (!meter) {
    *error = "the loudness meter could not be made for " + std::to_string(channels) + " channel(s) at " +
             std::to_string(clip.rate()) + " Hz";
    return false;
  }
  TruePeakMeter true_peak_meter(clip.rate(), channels);
  std::vector<float> block(static_cast<size_t>(kRenderFrames * channels));
  // Each pass renders at most kRenderFrames frames, and the last pass takes only what remains, so
  // no block reads past the clip's end.
  for (int64_t at = 0; at < clip.frames(); at += kRenderFrames) {
    // Checked before every block, so a long mix stops within one block of a signal.
    ThrowIfInterrupted();
    const int64_t n = std::min(kRenderFrames, clip.frames() - at);
    clip.Render(at, n, block.data());
    if (lib->add_frames_float(meter.get(), block.data(), static_cast<size_t>(n)) != EBUR128_SUCCESS) {
      *error = "the loudness meter ran out of memory";
      return false;
    }
    true_peak_meter.Add(block.data(), n);
  }
  Loudness measured;
  double integrated = 0;
  if (lib->loudness_global(meter.get(), &integrated) != EBUR128_SUCCESS ||
      lib->loudness_range(meter.get(), &measured.range_lu) != EBUR128_SUCCESS) {
    *error = "the loudness meter could not sum its blocks";
    return false;
  }
  // No block above the absolute gate reads as minus infinity.
  if (std::isfinite(integrated)) measured.integrated_lufs = integrated;
  // The range is held as a plain number, so an unreadable one is kept as the header's 0.
  if (!std::isfinite(measured.range_lu)) measured.range_lu = 0;
  measured.sample_peak_dbfs = PeakDb(true_peak_meter.sample_peak());
  measured.true_peak_dbtp = PeakDb(true_peak_meter.Finish(clip));
  *loudness = measured;
  return true;
}

// Levels move by the gain, e.g. -23 LUFS with +3 dB reads -20. The range is a difference of levels
// and stays as measured, and a level that is none stays none.
Loudness Shifted(const Loudness& measured, double gain_db) {
  Loudness shifted = measured;
  const auto shift = [gain_db](std::optional<double>& level) {
    if (level) *level += gain_db;
  };
  shift(shifted.integrated_lufs);
  shift(shifted.true_peak_dbtp);
  shift(shifted.sample_peak_dbfs);
  return shifted;
}

}  // namespace tamboro
