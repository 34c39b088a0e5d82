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
#include <vector>

#include "render/deliver.h"
#include "render/output_claims.h"

namespace tamboro {

struct RenderJob;
struct RenderEnv;

struct [[nodiscard]] StemsMade {
  std::vector<WrittenFile> files;  // for the closing lines
  int failed = 0;                  // stems asked for and not made
};

// Writes the stems of the drums whose track WAVs the mixdown kept, then
// removes those working files. Each stem is named by StemName
// (render/output_names.h), claimed in `claims`, and written whole or not at
// all; each failure is a warning. scale_db: the level the mix was scaled
// by, if any.
StemsMade DeliverStems(const RenderJob& job, RenderEnv& env,
                                      const std::string& output, int format,
                                      std::optional<double> scale_db, OutputClaims& claims);

// After the closing lines: the stems made, one a line.
void WriteStemLines(const std::vector<WrittenFile>& stems, RenderEnv& env);

}  // namespace tamboro
