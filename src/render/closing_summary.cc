#include "render/closing_summary.h"

#include <cstdio>
#include <ostream>

#include "console/screen.h"
#include "render/loudness_text.h"
#include "render/render_env.h"
#include "render/render_pattern.h"

namespace tamboro {
namespace {

// On the screen, the rest is in the log: the closing lines and the summary
// must fit an 80 x 24 terminal, one row a line. Plain lines have no rows to
// fit and keep each line whole.
constexpr size_t kScreenLines = 8;
constexpr size_t kScreenColumns = 79;

std::string OneRow(const std::string& line, bool terminal) {
  if (!terminal || line.size() <= kScreenColumns) return line;
  // Cut on a character boundary of UTF-8, and say that it was cut.
  size_t end = kScreenColumns - 3;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return line.substr(0, end) + "...";
}

std::string Clipping(const WrittenFile& file, int64_t samples) {
  char share[32] = "";
  if (samples > 0) {
    std::snprintf(share, sizeof share, " (%.2f%%)", 100.0 * static_cast<double>(file.clipped) /
                                                       static_cast<double>(samples));
  }
  return "Clipping: " + std::to_string(file.clipped) + " of " +
         (samples > 0 ? std::to_string(samples) + " samples" : std::string("the samples")) + share +
         " in " + file.path + " were too loud for 16 bits and were cut off";
}

}  // namespace

std::vector<std::string> ClosingSummary(const RenderOutcome& outcome) {
  std::vector<std::string> lines;
  if (outcome.mixed && outcome.hits_meant > 0 && outcome.hits_placed == 0) {
    lines.push_back("Every drum is silent: none of the pattern's " + std::to_string(outcome.hits_meant) +
                    " hits could be placed");
  }
  lines.insert(lines.end(), outcome.warnings.begin(), outcome.warnings.end());
  for (const WrittenFile& file : outcome.files) {
    if (file.clipped > 0) lines.push_back(Clipping(file, outcome.mix_samples));
  }
  return lines;
}

void WriteClosingSummary(const RenderOutcome& outcome, RenderEnv& env) {
  if (outcome.scale_db) {
    char level[96];
    std::snprintf(level, sizeof level, "\n\nThe mix was scaled by %+.2f dB.", *outcome.scale_db);
    std::string said = level;
    // Measured before the 16-bit steps (or the encoder's): the float mix
    // reads within 0.01 dB of the file.
    if (outcome.loudness) said += "\nLoudness: " + LoudnessText(*outcome.loudness);
    env.screen.WriteAlways(said);
    env.log << said;
  }
  const std::vector<std::string> lines = ClosingSummary(outcome);
  if (lines.empty()) {
    env.screen.Flush();
    env.log.flush();
    return;
  }
  std::string screen = "\n\nWarnings (all of them are in ktblog.txt):\n";
  for (size_t i = 0; i < lines.size() && i < kScreenLines; ++i) {
    screen += OneRow("- " + lines[i], env.screen.terminal()) + "\n";
  }
  if (lines.size() > kScreenLines) {
    screen += "- and " + std::to_string(lines.size() - kScreenLines) + " more\n";
  }
  env.screen.WriteAlways(screen);
  env.screen.Flush();
  // The closing lines end without a line end; the summary starts below.
  env.log << "\n\nWarnings:\n";
  for (const std::string& line : lines) env.log << "- " << line << "\n";
  env.log.flush();
}

}  // namespace tamboro
