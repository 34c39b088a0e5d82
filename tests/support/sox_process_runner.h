#pragma once
// The reference CommandRunner for tests and benchmarks: the plan's lines,
// as written, run by the real sound tool (the sox on PATH), started without a
// shell from the line's words, '\' read as '/'. "copy" and "del" are
// file copies and removals. Pair it with a DiskWorkDir.
//
// What modern SoX lacks or does differently is bridged: "-c 2 ... pan D"
// runs as "remix 1v<(1-D)/2> 1v<(1+D)/2>"; an output that is also an input
// is written to a temporary file that then replaces it; "-m" before a single
// input is left out (sox wants two to mix; one alone means the same); every
// run gets -D (no dither). Without sox each sox line fails with a reason
// that names the package; tests ask for it first (require_tool.h), as a
// failed step may only reach a render's log.

#include <string>
#include <vector>

#include "render/command_runner.h"

namespace tamboro::testing {

class SoxProcessRunner : public CommandRunner {
 public:
  // The sox on PATH.
  SoxProcessRunner();
  explicit SoxProcessRunner(std::string sox) : sox_(std::move(sox)) {}
  // Runs the line as written; the operation is not looked at.
  CommandResult Run(const Command& command) override;

  // The argument list a sox line runs with (after the program), or empty
  // with a reason.
  bool SoxArguments(const std::string& line, std::vector<std::string>* args,
                    std::string* temp_output, std::string* error) const;

 private:
  std::string sox_;
};

}  // namespace tamboro::testing
