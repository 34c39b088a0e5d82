#include "render/mix_level.h"

#include <cmath>

#include "audio/clip.h"
#include "audio/peak.h"
#include "audio/work_dir.h"
#include "render/command_runner.h"
#include "render/render_pattern.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {

std::optional<double> SetMixLevel(const RenderJob& job, RenderEnv& env) {
  const RenderOptions& options = job.options;
  if (!options.normalize && !options.gain_db) return std::nullopt;
  const std::string mix = MixFile(job.program_dir);
  double scale_db = options.gain_db.value_or(0);
  if (options.normalize) {
    Clip sound;
    std::string error;
    if (!env.work_dir.ReadClip(mix, &sound, &error)) {
      Warn(env, "The mix could not be normalized: " + error);
      return std::nullopt;
    }
    ShowStatus(env.screen, "Finding the mix's peak");
    const float peak = PeakOf(sound);
    if (peak <= 0) {
      Warn(env, "The mix was not normalized: it is silent");
      return std::nullopt;
    }
    scale_db = kNormalizedPeakDb - 20 * std::log10(peak);
  }
  const CommandResult scaled = env.runner.Run(VolumeCommand(mix, mix, std::pow(10.0, scale_db / 20)));
  if (!scaled.ok) {
    Warn(env, "The mix could not be scaled: " + scaled.error);
    return std::nullopt;
  }
  return scale_db;
}

}  // namespace tamboro
