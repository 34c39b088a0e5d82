#include "audio/dither.h"

namespace tamboro {
namespace {

// Every run's noise comes from this seed: the same file, byte for byte.
constexpr uint64_t kDitherSeed = 0x7a3b0c5d;

// splitmix64's finaliser over the seed and a sample's place: every output
// bit depends on every input bit, well enough for noise no ear or meter
// tells from independent draws, and it needs no state to read from anywhere.
uint64_t Hash(uint64_t position) {
  uint64_t z = (kDitherSeed << 32 ^ position) * 0x9e3779b97f4a7c15ULL + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// 24 bits as a float in [0, 1): exact, the same on every build.
float Uniform(uint32_t bits) { return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f); }

}  // namespace

void TpdfDither::Noise(uint64_t first, size_t n, float* out) const {
  for (size_t i = 0; i < n; ++i) {
    const uint64_t h = Hash(first + i);
    out[i] = Uniform(static_cast<uint32_t>(h >> 32)) - Uniform(static_cast<uint32_t>(h));
  }
}

}  // namespace tamboro
