#pragma once
// One run of the program: one pattern, from its arguments to the outputs
// the request asks for.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/request.h"
#include "render/output_names.h"
#include "render/render_pattern.h"

namespace tamboro {

class Clock;
class Screen;

// Renders a loaded pattern; a function so tests can run the driver without audio.
using RenderFunction = std::function<RenderOutcome(RenderJob& job, std::ostream& log)>;

// What a run works with besides the request; tests swap each.
struct RunEnv {
  Screen& screen;
  std::istream& input;  // the wait for Enter, the format menu
  Clock& clock;
  RenderFunction render;
  std::string log_name = kLogName;  // in the home folder; a batch's job has its own
  OutputClaims* claims = nullptr;   // the names a batch has given; null: the run keeps its own
  // A batch's job: while another run writes a log of that name, this one
  // takes the next ("ktblog-song-2.txt") rather than take it over.
  bool log_of_its_own = false;
  // When set, where the run keeps the files it has put in place, so that a
  // caller that sees it interrupted can name them too (a batch's job).
  std::vector<std::string>* placed = nullptr;
};

struct [[nodiscard]] RunResult {
  bool made = false;        // every output asked for was made
  std::string reason;       // when not: why, as the run said it
  bool stopped_at_usage = false;
  bool waited = false;      // it stopped with its own wait for Enter
  std::string description;  // --info, --json: the text to print
  std::string aside;        // with --json: what is said beside it (the picture's line)
  std::optional<RenderOutcome> outcome;  // when it rendered
};

// The process's status for a result: 0 when every output asked for was
// made, else 1.
int ExitStatus(const RunResult& result);

// args: the pattern and what follows it (format, drum type), as the user
// gave them; a batch's job passes its one pattern.
RunResult Run(const Request& request, const std::vector<std::string>& args, RunEnv& env);

// The program's entry: the options, then the real console, clock, home
// folder and renderer. The status of ExitStatus, or of a batch.
int RunMain(int argc, char** argv);

}  // namespace tamboro
