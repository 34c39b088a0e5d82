#include "audio/quantise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/wide_vectors.h"

namespace tamboro {
namespace {

constexpr float kScale = 32768.0f;
// Scaled values from here up round past 32767, and below the bottom past
// -32768 (-32768.5 itself goes to the even -32768).
constexpr float kTop = 32767.5f;
constexpr float kBottom = -32768.5f;

constexpr ByteOrder kNativeOrder = std::endian::native == std::endian::big ? ByteOrder::kBig : ByteOrder::kLittle;

// The rule for one sample, written for the vectoriser: no branch and no
// library call, so whole blocks go through in vector steps (and, where the
// processor has it, eight floats a step). Adding and taking away 1.5 x 2^23
// rounds a float of magnitude under 2^22 to the nearest integer, ties to
// even, as lrintf does; clipped values and those that are no number are
// chosen after, from the value before the noise.
constexpr float kRoundingShift = 12582912.0f;
// Beyond any value the rule keeps, within what a float rounds exactly.
constexpr float kHeld = 65536.0f;

template <bool kNoise, bool kSwap>
TAMBORO_WIDE_VECTORS int64_t Encode(const float* in, size_t n, const float* noise, int16_t* out) {
  int64_t clipped = 0;
  for (size_t i = 0; i < n; ++i) {
    const float v = in[i] * kScale;
    float w = v;
    if constexpr (kNoise) w += noise[i];
    w = std::min(std::max(w, -kHeld), kHeld);
    w = v == v ? w : 0.0f;
    const auto rounded = static_cast<int32_t>((w + kRoundingShift) - kRoundingShift);
    // Near full scale the noise may step past the range: held at its edge.
    int32_t q = std::min(std::max(rounded, -32768), 32767);
    const int32_t over = v >= kTop;
    const int32_t under = v < kBottom;
    q = over ? 32767 : q;
    q = under ? -32768 : q;
    clipped += over | under;
    auto u = static_cast<uint16_t>(q);
    if constexpr (kSwap) u = static_cast<uint16_t>((u >> 8) | (u << 8));
    out[i] = static_cast<int16_t>(u);
  }
  return clipped;
}

}  // namespace

int64_t EncodePcm16(const float* in, size_t n, const float* noise, ByteOrder order, char* out) {
  // 16-bit values in the machine's order, swapped for the other; through
  // a buffer when `out` is not aligned for them.
  const bool swap = order != kNativeOrder;
  const auto encode = [&](const float* from, size_t count, const float* from_noise, int16_t* to) {
    if (from_noise) {
      return swap ? Encode<true, true>(from, count, from_noise, to) : Encode<true, false>(from, count, from_noise, to);
    }
    return swap ? Encode<false, true>(from, count, nullptr, to) : Encode<false, false>(from, count, nullptr, to);
  };
  if (reinterpret_cast<uintptr_t>(out) % alignof(int16_t) == 0) {
    return encode(in, n, noise, reinterpret_cast<int16_t*>(out));
  }
  constexpr size_t kStep = 1024;
  int16_t buffer[kStep];
  int64_t clipped = 0;
  for (size_t done = 0; done < n; done += kStep) {
    const size_t count = std::min(kStep, n - done);
    clipped += encode(in + done, count, noise ? noise + done : nullptr, buffer);
    std::memcpy(out + 2 * done, buffer, 2 * count);
  }
  return clipped;
}

int64_t QuantiseTo16(const float* in, size_t n, int16_t* out) { return Encode<false, false>(in, n, nullptr, out); }

int64_t QuantiseTo16Dithered(const float* in, size_t n, const float* noise, int16_t* out) {
  return Encode<true, false>(in, n, noise, out);
}

int64_t QuantiseTo24(const float* in, size_t n, int32_t* out) {
  constexpr double kScale24 = 8388608.0;
  constexpr int32_t kHighest = 8388607;
  constexpr int32_t kLowest = -8388608;
  int64_t clipped = 0;
  for (size_t i = 0; i < n; ++i) {
    // In double: a float holds 24 bits of mantissa and no more.
    const double v = static_cast<double>(in[i]) * kScale24;
    if (v >= kHighest + 0.5) {
      out[i] = kHighest;
      ++clipped;
    } else if (v < kLowest - 0.5) {
      out[i] = kLowest;
      ++clipped;
    } else if (v == v) {
      out[i] = static_cast<int32_t>(std::lrint(v));
    } else {
      out[i] = 0;  // not a number
    }
  }
  return clipped;
}

}  // namespace tamboro
