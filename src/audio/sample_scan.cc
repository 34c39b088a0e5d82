#include "audio/sample_scan.h"

#include <cstring>

namespace tamboro {
namespace {

// A float's bits: exponent all ones is infinity or not a number; no bit
// but the sign set is a zero.
constexpr uint32_t kExponent = 0x7f800000u;
constexpr uint32_t kMagnitude = 0x7fffffffu;

uint32_t Bits(const float* v) {
  uint32_t bits;
  std::memcpy(&bits, v, sizeof bits);
  return bits;
}

}  // namespace

int64_t CountNonFinite(const float* values, size_t n) {
  int64_t count = 0;
  for (size_t i = 0; i < n; ++i) count += (Bits(values + i) & kExponent) == kExponent;
  return count;
}

bool AllZero(const float* values, size_t n) {
  uint32_t any = 0;
  for (size_t i = 0; i < n; ++i) any |= Bits(values + i) & kMagnitude;
  return any == 0;
}

}  // namespace tamboro
