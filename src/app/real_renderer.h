#pragma once
// The renderer a real run uses: working files in memory, the built-in
// runner, LAME for MP3. One for the single run and one per batch job.

#include <iosfwd>
#include <string>

#include "app/run.h"

namespace tamboro {

class Clock;
class Screen;

// The MP3 encoder's messages follow the screen: all of them on the full
// screen, no progress records in plain lines, none when quiet (a failure
// reaches the screen's errors through the closing lines).
RenderFunction RealRenderer(const std::string& program_dir, Screen& screen, Clock& clock,
                            std::istream& input);

}  // namespace tamboro
