#pragma once
// Second reading of a KTB file: sample names, secondary bytes and hit
// times, with the log lines and console notes they call for. The whole file
// is checked first, so a refused pattern has no lines. It writes nothing
// itself: the caller shows the result.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/drum_order.h"
#include "pattern/ktb_problem.h"
#include "pattern/pattern.h"

namespace tamboro {

struct BodyResult {
  PatternBody body;
  std::string log;  // the names as the file holds them, the twenty flags, each drum's hits
  // Console notes in order, each written after the status area is
  // cleared: "\nDrum Stream Empty\n" for each drum without hits.
  std::vector<std::string> notes;
  std::optional<KtbProblem> problem;  // then nothing else is set
};

inline constexpr char kDrumStreamEmpty[] = "\nDrum Stream Empty\n";

// `order` puts the first samples of an old-layout pattern in drum order
// (the kit's, kit/kit_type.h); the new layout ignores it. Files above
// 64 MiB are refused.
BodyResult ReadPatternBody(const std::string& path, const PatternHeader& header, const OldDrumOrder& order);

// The same on bytes already in memory (the whole file); `path` only names
// the file in problems.
BodyResult LoadPatternBody(std::string_view bytes, std::string_view path, const PatternHeader& header,
                           const OldDrumOrder& order);

}  // namespace tamboro
