#include "audio/quantise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamboro {
namespace {

constexpr float kScale = 32768.0f;
// Scaled values from here up round past 32767, and below the bottom past
// -32768 (-32768.5 itself goes to the even -32768).
constexpr float kTop = 32767.5f;
constexpr float kBottom = -32768.5f;

constexpr ByteOrder kNativeOrder = std::endian::native == std::endian::big ? ByteOrder::kBig : ByteOrder::kLittle;

#if defined(__SSE2__)

// Eight samples at a time. The conversion rounds as the rounding mode says,
// to nearest with ties to even, as lrintf does; a clipped sample or one
// that is not a number is replaced after it, and packing to 16 bits holds a
// dithered value at the edge of the range.
template <bool kNoise, bool kSwap>
int64_t Encode(const float* in, size_t n, const float* noise, char* out) {
  const __m128 scale = _mm_set1_ps(kScale);
  const __m128 top = _mm_set1_ps(kTop);
  const __m128 bottom = _mm_set1_ps(kBottom);
  const __m128i highest = _mm_set1_epi32(32767);
  const __m128i lowest = _mm_set1_epi32(-32768);
  int64_t clipped = 0;
  __m128i counts = _mm_setzero_si128();  // minus one per clipped sample, per lane
  auto four = [&](const float* x, const float* d) {
    const __m128 v = _mm_mul_ps(_mm_loadu_ps(x), scale);
    const __m128i over = _mm_castps_si128(_mm_cmpge_ps(v, top));
    const __m128i under = _mm_castps_si128(_mm_cmplt_ps(v, bottom));
    const __m128i held = _mm_or_si128(over, under);
    counts = _mm_add_epi32(counts, held);
    __m128 w = v;
    if constexpr (kNoise) w = _mm_add_ps(w, _mm_loadu_ps(d));
    w = _mm_and_ps(w, _mm_cmpord_ps(v, v));
    __m128i r = _mm_andnot_si128(held, _mm_cvtps_epi32(w));
    r = _mm_or_si128(r, _mm_and_si128(over, highest));
    return _mm_or_si128(r, _mm_and_si128(under, lowest));
  };
  auto eight = [&](const float* x, const float* d, char* o) {
    __m128i s = _mm_packs_epi32(four(x, d), four(x + 4, kNoise ? d + 4 : d));
    if constexpr (kSwap) s = _mm_or_si128(_mm_slli_epi16(s, 8), _mm_srli_epi16(s, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), s);
  };
  auto drain = [&] {
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
    clipped -= static_cast<int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    counts = _mm_setzero_si128();
  };
  size_t i = 0;
  // Each lane counts at most one in four samples: drained well before it could overflow.
  constexpr size_t kDrainEvery = size_t{1} << 30;
  for (size_t since = 0; i + 8 <= n; i += 8, since += 8) {
    if (since >= kDrainEvery) {
      drain();
      since = 0;
    }
    eight(in + i, kNoise ? noise + i : nullptr, out + 2 * i);
  }
  if (i < n) {
    // The last few through the same path, padded with silence.
    float x[8] = {};
    float d[8] = {};
    char o[16];
    std::memcpy(x, in + i, (n - i) * sizeof(float));
    if constexpr (kNoise) std::memcpy(d, noise + i, (n - i) * sizeof(float));
    eight(x, d, o);
    std::memcpy(out + 2 * i, o, 2 * (n - i));
  }
  drain();
  return clipped;
}

#else

template <bool kNoise, bool kSwap>
int64_t Encode(const float* in, size_t n, const float* noise, char* out) {
  int64_t clipped = 0;
  for (size_t i = 0; i < n; ++i) {
    const float v = in[i] * kScale;
    long r = 0;  // not a number
    if (v >= kTop) {
      r = 32767;
      ++clipped;
    } else if (v < kBottom) {
      r = -32768;
      ++clipped;
    } else if (v == v) {
      // Near full scale the noise may step past the range: held at its edge.
      r = std::clamp(std::lrintf(kNoise ? v + noise[i] : v), -32768L, 32767L);
    }
    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(r));
    out[2 * i] = static_cast<char>(kSwap ? u >> 8 : u & 0xff);
    out[2 * i + 1] = static_cast<char>(kSwap ? u & 0xff : u >> 8);
  }
  return clipped;
}

#endif

}  // namespace

int64_t EncodePcm16(const float* in, size_t n, const float* noise, ByteOrder order, char* out) {
  // The vector path stores 16-bit lanes in the machine's order; swapped for the other.
  const bool swap = order != kNativeOrder;
  if (noise) return swap ? Encode<true, true>(in, n, noise, out) : Encode<true, false>(in, n, noise, out);
  return swap ? Encode<false, true>(in, n, nullptr, out) : Encode<false, false>(in, n, nullptr, out);
}

int64_t QuantiseTo16(const float* in, size_t n, int16_t* out) {
  return EncodePcm16(in, n, nullptr, kNativeOrder, reinterpret_cast<char*>(out));
}

int64_t QuantiseTo16Dithered(const float* in, size_t n, const float* noise, int16_t* out) {
  return EncodePcm16(in, n, noise, kNativeOrder, reinterpret_cast<char*>(out));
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
