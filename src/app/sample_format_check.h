#pragma once
// Whether an output format can be made at the rate and depth asked for: a
// FLAC file holds no floats, and LAME writes MP3 at a few rates only. Said
// before anything is rendered, as an option's error.
//
//   std::string problem = SampleFormatProblem(format, 96000, std::nullopt);

#include <optional>
#include <string>

#include "audio/sample_encoding.h"

namespace tamboro {

// Empty when `format` (a code of the format table; another number: no
// problem here) can be written at `rate` (given: --rate) and `bits`
// (given: --bits); else the reason, naming the options and the format.
std::string SampleFormatProblem(int format, std::optional<int> rate, std::optional<SampleDepth> bits);

}  // namespace tamboro
