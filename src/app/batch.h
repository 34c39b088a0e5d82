#pragma once
// Many patterns in one call: `tamboro [options] a.ktb b.ktb …` converts each
// with the format of the configuration, `jobs` at once, each quietly and
// with its own log (ktblog-<pattern name>.txt); one line per pattern as it
// finishes, a table at the end, and the table in ktblog.txt. One pattern's
// failure never stops the others.

#include <string>
#include <vector>

#include "app/run.h"

namespace tamboro {

// True for two or more arguments that all end in ".ktb" (any case); fewer,
// or anything else, is the original single-pattern form.
bool IsBatch(const std::vector<std::string>& args);

struct BatchEnv {
  std::string program_dir;     // ends in '/'
  std::string program_name;
  RenderOptions render_options;
  std::string output_folder;   // -o: must be a folder in a batch
  MidiChoice midi;
  int jobs = 1;
};

struct BatchResult {
  std::string pattern;
  bool made = false;
  std::string output;    // or, when not made, the reason
  size_t warnings = 0;
  double seconds = 0;
};

// Converts every pattern; writes the lines and the table to standard output
// and the table to ktblog.txt. Throws Interrupted after the jobs running
// have ended when a signal was caught.
std::vector<BatchResult> RunBatch(const std::vector<std::string>& patterns, const BatchEnv& env);

// The closing table: pattern, output or reason, warnings, seconds.
std::string BatchTable(const std::vector<BatchResult>& results);

}  // namespace tamboro
