#pragma once
// What a loaded pattern must satisfy before any audio work: sample names
// that fit a slot and can go into a command line, hit times within six hours.

#include <optional>
#include <string_view>

#include "pattern/ktb_problem.h"
#include "pattern/pattern.h"

namespace tamboro {

// None when the pattern can be used; otherwise why it is refused, naming
// the drum and the sample or time. Checks the samples a track may use.
std::optional<KtbProblem> CheckPatternBody(const PatternBody& body, const PatternHeader& header,
                                           std::string_view path);

}  // namespace tamboro
