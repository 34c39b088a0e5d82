#pragma once
// A CommandRunner that keeps the commands it is handed and runs nothing:
// tests compare the plan of a run line by line, and may look at each
// line's operation. Chosen lines can answer failure.

#include <map>
#include <string>
#include <vector>

#include "render/command_runner.h"

namespace tamboro::testing {

class RecordingRunner : public CommandRunner {
 public:
  CommandResult Run(const Command& command) override;

  // From now on, `line` (exactly) answers failure with `reason`.
  void FailLine(const std::string& line, const std::string& reason = "made to fail");

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<Command>& commands() const { return commands_; }
  void Clear() {
    lines_.clear();
    commands_.clear();
  }

 private:
  std::vector<std::string> lines_;
  std::vector<Command> commands_;
  std::map<std::string, std::string> failures_;
};

}  // namespace tamboro::testing
