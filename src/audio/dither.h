#pragma once
// TPDF dither for a cut to 16 bits: the difference of two uniform draws,
// ±1 step at most, triangular. The noise of a sample is a function of its
// place in the file (its frame times the channels plus its channel), so a
// file reads the same however it is read, on every run and on both builds:
// std::mt19937 is the same everywhere, and the draws are mapped to floats
// here rather than by a standard library's distribution.
//
//   TpdfDither dither;
//   dither.Noise(first_sample, n, noise);  // in 16-bit steps, within (-1, 1)

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>

namespace tamboro {

class TpdfDither {
 public:
  // The noise of samples [first, first + n) of a file, in steps. Reading on
  // from where the last call ended costs two draws a sample.
  void Noise(uint64_t first, size_t n, float* out);

 private:
  std::mt19937 draws_;
  uint64_t next_ = std::numeric_limits<uint64_t>::max();  // the sample draws_ is at
};

}  // namespace tamboro
