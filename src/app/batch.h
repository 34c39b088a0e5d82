#pragma once
// Many patterns in one call: `tamboro [options] a.ktb b.ktb …` converts each
// with the request's settings, `jobs` at once, each quietly and with its own
// log (ktblog-<pattern name>.txt); one line per pattern as it finishes, a
// table at the end, and the table in ktblog.txt. One pattern's failure never
// stops the others.

#include <string>
#include <vector>

#include "app/run.h"

namespace tamboro {

struct BatchResult {
  std::string pattern;
  bool made = false;
  std::string output;    // or, when not made, the reason
  size_t warnings = 0;
  double seconds = 0;
};

// Converts every pattern of the request (its -o a folder, if any), `jobs` at
// once; writes the lines and the table to standard output and the table to
// ktblog.txt. Throws Interrupted after the jobs running have ended when a
// signal was caught.
std::vector<BatchResult> RunBatch(const Request& request, int jobs);

// The closing table: pattern, output or reason, warnings, seconds.
std::string BatchTable(const std::vector<BatchResult>& results);

}  // namespace tamboro
