#include "audio/dither.h"

#include <algorithm>

namespace tamboro {
namespace {

// Every run's noise starts from this seed: the same file, byte for byte.
constexpr uint32_t kDitherSeed = 0x7a3b0c5d;
// The noise comes in runs of this many samples, each from its own seeded
// generator, so a read from anywhere costs at most one run's draws.
constexpr uint64_t kSamplesPerRun = uint64_t{1} << 16;

// A draw's top 24 bits as a float in [0, 1): exact, and the same on every
// standard library.
float Uniform(std::mt19937& draws) { return static_cast<float>(draws() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

void TpdfDither::Noise(uint64_t first, size_t n, float* out) {
  const uint64_t end = first + n;
  for (uint64_t at = first; at < end;) {
    const uint64_t run = at / kSamplesPerRun;
    if (at != next_ || at % kSamplesPerRun == 0) {
      draws_.seed(kDitherSeed + static_cast<uint32_t>(run));
      // Two draws a sample: past those of the run's samples before `at`.
      draws_.discard(2 * (at - run * kSamplesPerRun));
    }
    const uint64_t stop = std::min(end, (run + 1) * kSamplesPerRun);
    for (; at < stop; ++at) {
      const float a = Uniform(draws_);
      *out++ = a - Uniform(draws_);
    }
    next_ = at;
  }
}

}  // namespace tamboro
