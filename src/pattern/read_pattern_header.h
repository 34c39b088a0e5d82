#pragma once
// First reading of a KTB file: its layout, the kits count and the log's
// header lines. It writes nothing itself: the caller shows the result.

#include <ctime>
#include <optional>
#include <string>

#include "pattern/ktb_problem.h"
#include "pattern/pattern.h"

namespace tamboro {

struct HeaderResult {
  PatternHeader header;
  // The log's header lines after the program's own: "KTB version: ",
  // "Started: " with the calendar text, "Input File:", the path, and for
  // the new layout "Kits: ". Empty when there is a problem.
  std::string log;
  // kCannotOpen when the path is no regular file or cannot be opened (the
  // caller waits for Enter, the log stays empty); kDamaged when the file is
  // shorter than its 9 header bytes.
  std::optional<KtbProblem> problem;
};

// `start_time` is the run's start, which the "Started: " line shows.
HeaderResult ReadPatternHeader(const std::string& path, std::time_t start_time);

}  // namespace tamboro
