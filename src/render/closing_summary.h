#pragma once
// The last word of a render that went on after problems: after the closing
// lines, on the screen and in the log, what was left out or went wrong, so
// it stays in sight after the status area has moved on. The closing lines
// themselves are the system's own and stay as they are.

#include <string>
#include <vector>

namespace tamboro {

struct RenderEnv;
struct RenderOutcome;

// The summary's lines; none when all went well.
std::vector<std::string> ClosingSummary(const RenderOutcome& outcome);

// Writes them, if any, after the closing lines.
void WriteClosingSummary(const RenderOutcome& outcome, RenderEnv& env);

}  // namespace tamboro
