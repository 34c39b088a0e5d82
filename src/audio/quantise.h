#pragma once
// Float samples to the integers a file stores: scaled, rounded to nearest
// (ties to even), held at the edges of the range, with a count of the
// samples held. Not a number becomes 0.

#include <cstddef>
#include <cstdint>

namespace tamboro {

// Float samples to 16-bit: scaled by 32768, rounded, clipped to the 16-bit
// range. Returns how many were clipped.
int64_t QuantiseTo16(const float* in, size_t n, int16_t* out);
// The same with noise[i] (in 16-bit steps) added before the rounding. The
// count is of samples that did not fit before the noise, as without it.
int64_t QuantiseTo16Dithered(const float* in, size_t n, const float* noise, int16_t* out);

// QuantiseTo16 (or QuantiseTo16Dithered, when `noise` is not null) written
// as 2n bytes of 16-bit PCM in the given byte order: a WAV's little-endian
// or an AIFF's big-endian data, made in one pass.
enum class ByteOrder { kLittle, kBig };
int64_t EncodePcm16(const float* in, size_t n, const float* noise, ByteOrder order, char* out);

// Float samples to 24-bit values: scaled by 2^23, rounded, clipped.
int64_t QuantiseTo24(const float* in, size_t n, int32_t* out);

}  // namespace tamboro
