#pragma once
// --info: what a pattern holds, without rendering it: layout and kit; per
// drum its samples, where each resolves in the home folder (or why not)
// and what each holds; hits per drum, first and last; the secondary
// windows; the output's length and loudness; the tempo estimate. As text
// or as JSON.

#include <optional>
#include <string>

namespace tamboro {

struct KitPlayback;
struct LengthShape;
struct RenderOutcome;
struct PatternHeader;
struct PatternBody;
struct Settings;

struct InfoRequest {
  std::string pattern_path;
  std::string program_dir;  // the home folder; ends in '/'
  std::string home_from;    // what chose it: "--home", "TAMBORO_HOME", ...
  bool json = false;
  const KitPlayback* kit = nullptr;  // --kit: which instrument plays each sample
  // --length and the rest: the output's length as they make it.
  const LengthShape* length = nullptr;
  std::optional<double> tempo_bpm;  // given by --bpm, else estimated; for bars
  // The mix made in memory with the run's settings and options and
  // measured (its loudness, the gain a level option gave it, or why not);
  // null: not measured.
  const RenderOutcome* mix = nullptr;
};

// The description, ready to print (JSON through nlohmann::json).
std::string DescribePattern(const PatternHeader& header, const PatternBody& body,
                            const Settings& settings, const InfoRequest& request);

}  // namespace tamboro
