#pragma once
// Summing sounds, and turning a piece table into one block of samples.

#include <string>
#include <vector>

#include "audio/clip.h"

namespace tamboro {

struct MixInput {
  Clip clip;
  float factor = 1;
};

// Each input times its factor, summed frame by frame; as long as the
// longest input, the shorter ones padded with silence. All inputs must
// share one rate and channel count. Where one input sounds alone the result
// refers to its pieces; over the stretch where two or more may sound at
// once (the second longest input's length) it is one piece whose sound is
// summed only as it is read (lazy_sum.h), so a mix holds no samples and
// reads the same to the bit as a held sum. A sum of pieces whose reads
// would visit more than kMaxReadCost sounds per frame is held instead, and
// so is a mix of whole clips past kMaxReadCost per input (only mixes of
// mixes of themselves get there: a mixdown of dense tracks is never held).
// False, with the reason, when such a held sum would be too large.
bool Mix(const std::vector<MixInput>& inputs, Clip* out, std::string* error);

// Past this many pieces, a sum keeps its inputs as clips rather than copy
// their pieces.
inline constexpr size_t kMaxSumParts = 64;
// Sums over sums (overlapping hits) cost about two visits per hit that
// rings at once: far more than any pattern rings, yet a bound on the work
// and the recursion of one read.
inline constexpr int64_t kMaxReadCost = 1024;

// The clip as one plain block (see Clip::PlainBlock).
bool Materialise(const Clip& clip, Clip* out, std::string* error);

// Checks that frames x channels samples may be held in one block.
bool CheckBlockSize(int64_t frames, int channels, std::string* error);

// Renders the clip block by block, so work on long clips keeps a small
// working set.
inline constexpr int64_t kRenderFrames = 4096;

}  // namespace tamboro
