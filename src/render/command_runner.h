#pragma once
// The seam between the plan and the audio engine: every file or audio step
// of a render is handed over as one Command. An interface so tests can
// record the plan or run it with the real sound tool.

#include <cstdint>
#include <string>
#include <vector>

#include "render/command.h"

namespace tamboro {

struct [[nodiscard]] CommandResult {
  static constexpr int64_t kFramesNotTold = -1;

  bool ok = true;
  std::string error;     // why the step failed; empty when ok
  int64_t clipped = 0;   // samples clipped when the step wrote a 16-bit file
  int64_t frames = kFramesNotTold;  // the length of the sound the step wrote, if told

  static CommandResult Success(int64_t clipped = 0, int64_t frames = kFramesNotTold) {
    return {true, {}, clipped, frames};
  }
  static CommandResult Failure(std::string why) { return {false, std::move(why), 0, kFramesNotTold}; }
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs one step and waits for it. A failed step leaves its output as it
  // was. Never throws.
  virtual CommandResult Run(const Command& command) = 0;

  // Runs steps that share nothing: each reads only files outside the
  // working files that no step of them writes, and writes its own output.
  // They may run at once; the results come in their order. One after
  // another unless a runner knows better.
  virtual std::vector<CommandResult> RunEach(const std::vector<Command>& commands) {
    std::vector<CommandResult> results;
    for (const Command& command : commands) results.push_back(Run(command));
    return results;
  }
};

}  // namespace tamboro
