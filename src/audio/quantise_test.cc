// The 16-bit quantiser, eight samples at a time, against the rule written
// one sample at a time: every value, edge and length, both byte orders,
// with and without noise.

#include "audio/quantise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tamboro {
namespace {

// The rule as plain code: scaled by 32768, held at 32767 from 32767.5 up
// and at -32768 below -32768.5 (counted), not a number 0, else the noise
// added and rounded to nearest, ties to even, and held in range.
int16_t Plain(float in, const float* noise, int64_t* clipped) {
  const float v = in * 32768.0f;
  if (v >= 32767.5f) return ++*clipped, 32767;
  if (v < -32768.5f) return ++*clipped, -32768;
  if (v != v) return 0;
  const float w = noise ? v + *noise : v;
  return static_cast<int16_t>(std::clamp(std::lrintf(w), -32768L, 32767L));
}

std::vector<float> EdgeAndRandomSamples(std::mt19937& random, size_t n) {
  const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 32767.5f / 32768, std::nextafter(32767.5f, 0.0f) / 32768,
                         -32768.5f / 32768, std::nextafter(-32768.5f, -1e9f) / 32768, 0.5f / 32768,
                         1.5f / 32768, -2.5f / 32768, 1e30f, -1e30f, INFINITY, -INFINITY, NAN,
                         std::numeric_limits<float>::denorm_min(), 65536.0f};
  std::uniform_real_distribution<float> wide(-1.2f, 1.2f);
  std::uniform_int_distribution<int> steps(-65540, 65540);
  std::uniform_int_distribution<int> kind(0, 3);
  std::vector<float> in(n);
  for (float& x : in) {
    switch (kind(random)) {
      case 0: x = edges[random() % std::size(edges)]; break;
      case 1: x = wide(random); break;
      case 2: x = static_cast<float>(steps(random)) / 2 / 32768; break;  // on halves: the ties
      default: x = (static_cast<float>(steps(random)) / 2 + 0.25f) / 32768;
    }
  }
  return in;
}

TEST(QuantiseTest, EveryWayMatchesThePlainRule) {
  std::mt19937 random(20261213);
  std::uniform_real_distribution<float> dither(-1.0f, 1.0f);
  for (size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 4096, 4099}) {
    const std::vector<float> in = EdgeAndRandomSamples(random, n);
    std::vector<float> noise(n);
    for (float& d : noise) d = dither(random);
    for (bool with_noise : {false, true}) {
      const float* d = with_noise ? noise.data() : nullptr;
      std::vector<int16_t> want(n);
      int64_t want_clipped = 0;
      for (size_t i = 0; i < n; ++i) want[i] = Plain(in[i], d ? d + i : nullptr, &want_clipped);

      std::vector<int16_t> native(n);
      const int64_t clipped = with_noise ? QuantiseTo16Dithered(in.data(), n, d, native.data())
                                         : QuantiseTo16(in.data(), n, native.data());
      EXPECT_EQ(clipped, want_clipped) << n;
      EXPECT_EQ(native, want) << n << (with_noise ? " with noise" : "");

      for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
        std::vector<char> bytes(2 * n + 1, '\x5a');  // one past the end, which stays
        EXPECT_EQ(EncodePcm16(in.data(), n, d, order, bytes.data()), want_clipped);
        for (size_t i = 0; i < n; ++i) {
          const auto lo = static_cast<uint8_t>(bytes[2 * i + (order == ByteOrder::kLittle ? 0 : 1)]);
          const auto hi = static_cast<uint8_t>(bytes[2 * i + (order == ByteOrder::kLittle ? 1 : 0)]);
          ASSERT_EQ(static_cast<int16_t>(lo | hi << 8), want[i]) << "sample " << i << " of " << n;
        }
        EXPECT_EQ(bytes[2 * n], '\x5a');
      }
    }
  }
}

}  // namespace
}  // namespace tamboro
