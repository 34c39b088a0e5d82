/*
 * Records every command and its line in call order, then answers failure with the reason FailLine
 * stored for that exact line, or success.
 */
#include "support/recording_runner.h"

namespace tamboro::testing {

CommandResult RecordingRunner::Run(const Command& command) {
  lines_.push_back(command.line);
  commands_.push_back(command);
  const auto failure = failures_.find(command.line);
  if (failure != failures_.end()) return CommandResult::Failure(failure->second);
  return CommandResult::Success();
}

void RecordingRunner::FailLine(const std::string& line, const std::string& reason) {
  failures_[line] = reason;
}

}  // namespace tamboro::testing
