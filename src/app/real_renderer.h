#pragma once
// The renderer a real run uses: working files in memory, the built-in
// runner, LAME for MP3. One for the single run and one per batch job.

#include <iosfwd>
#include <string>

#include "app/run.h"

namespace tamboro {

class Clock;
class Screen;

// `quiet` keeps the MP3 encoder's progress off standard output.
RenderFunction RealRenderer(const std::string& program_dir, Screen& screen, Clock& clock,
                            std::istream& input, bool quiet);

}  // namespace tamboro
