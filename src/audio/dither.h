#pragma once
// TPDF dither for a cut to 16 bits: the difference of two uniform draws,
// ±1 step at most, triangular. The noise of a sample is a hash of its place
// in the file (its frame times the channels plus its channel), so a file
// reads the same however it is read, on every run and on both builds: the
// hash is integer arithmetic only, and its halves are mapped to floats
// here rather than by a standard library's distribution.
//
//   TpdfDither dither;
//   dither.Noise(first_sample, n, noise);  // in 16-bit steps, within (-1, 1)

#include <cstddef>
#include <cstdint>

namespace tamboro {

class TpdfDither {
 public:
  // The noise of samples [first, first + n) of a file, in steps; any
  // sample costs the same wherever a read starts.
  void Noise(uint64_t first, size_t n, float* out) const;
};

}  // namespace tamboro
