#pragma once
// Stems: beside the mix, one file per drum with hits, the drum's track as it
// enters the mix (panned, or at the mono level, and at the mix volume), in
// the output's format, scaled like the mix by --normalize or --gain. Added
// up they are the mix, within rounding, when the reverb is off; the reverb
// is the mix's, so the stems stay dry.
//
//   song_03-15-08_02.05PM.wav → song_03-15-08_02.05PM_drum01_kick.wav, ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/deliver.h"

namespace tamboro {

struct RenderJob;
struct RenderEnv;

// The stem's name: the output without its extension, "_drum" and the drum's
// two digits, "_" and the sample's name without folder and extension.
std::string StemName(const std::string& output, int drum, const std::string& sample,
                     std::string_view extension);

struct [[nodiscard]] StemsMade {
  std::vector<WrittenFile> files;  // for the closing lines
  int failed = 0;                  // stems asked for and not made
};

// Writes the stems of the drums whose track WAVs the mixdown kept, then
// removes those working files. Each stem is written whole or not at all;
// each failure is a warning. scale_db: the level the mix was scaled by, if
// any.
StemsMade DeliverStems(const RenderJob& job, RenderEnv& env,
                                      const std::string& output, int format,
                                      std::optional<double> scale_db);

// After the closing lines: the stems made, one a line.
void WriteStemLines(const std::vector<WrittenFile>& stems, RenderEnv& env);

}  // namespace tamboro
