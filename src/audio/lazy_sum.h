#pragma once
// Sums made only as they are read, so a mix holds no samples of its own:
// from pieces (a short overlap, such as a hit over a track) or from whole
// clips (a mixdown). Each adds its parts in order onto zeros, as a held sum
// would be made, so it reads the same to the bit.

#include <cstdint>
#include <vector>

#include "audio/clip.h"
#include "audio/mix.h"

namespace tamboro {

// A piece sounding from frame `at` of the sum on; its gain includes its
// input's factor.
struct SumPart {
  int64_t at = 0;
  Piece piece;
};

// The sum of the parts, which lie within [0, frames), as a piece `frames`
// long. Where the parts are a window of an earlier such sum followed (or
// preceded) by held samples, as a hit over a track of earlier hits is, the
// sum is a new version of that one, sharing its parts (part_log.h): a track
// of any number of hits keeps one entry per hit, and its pieces join into
// one.
Piece MakePieceSum(std::vector<SumPart> parts, int channels, int64_t frames);

// The sum of the inputs, each times its factor, over [0, frames).
SourceRef MakeClipSum(std::vector<MixInput> inputs, int channels, int64_t frames);

}  // namespace tamboro
