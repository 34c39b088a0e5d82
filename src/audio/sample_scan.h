#pragma once
// Questions asked of every decoded sample, written for the vectoriser:
// whole blocks of sound pass through them.

#include <cstddef>
#include <cstdint>

namespace tamboro {

// How many of the values are no numbers (NaN) or infinite.
int64_t CountNonFinite(const float* values, size_t n);
// Whether every value is zero (of either sign).
bool AllZero(const float* values, size_t n);

}  // namespace tamboro
