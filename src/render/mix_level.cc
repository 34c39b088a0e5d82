#include "render/mix_level.h"

#include <cmath>
#include <cstdio>

#include "audio/clip.h"
#include "audio/peak.h"
#include "audio/work_dir.h"
#include "render/command_runner.h"
#include "render/loudness_text.h"
#include "render/render_pattern.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

std::string GainText(double db) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f dB", db);
  return text;
}

// The gain to the loudness target, said in the log; none, with a warning,
// for a mix that cannot be measured or has no loudness to bring anywhere.
std::optional<double> LoudnessScale(const Clip& mix, double target_lufs, double ceiling_dbtp, RenderEnv& env) {
  const std::string target = LufsText(target_lufs);
  LogLine(env.log, "Loudness " + target + ", true peak at most " + DbtpText(ceiling_dbtp));
  ShowStatus(env.screen, "Measuring the mix's loudness");
  Loudness measured;
  std::string error;
  if (!MeasureLoudness(mix, &measured, &error)) {
    Warn(env, "The mix was not brought to " + target + ": " + error);
    return std::nullopt;
  }
  if (!measured.integrated_lufs || !measured.true_peak_dbtp) {
    Warn(env, "The mix was not brought to " + target + ": " +
                  (measured.true_peak_dbtp ? "it is too quiet or too short to measure" : "it is silent"));
    return std::nullopt;
  }
  const LoudnessGain gain = GainForLoudness(measured, target_lufs, ceiling_dbtp);
  LogLine(env.log, "The mix measured " + LufsText(*measured.integrated_lufs) + ", true peak " +
                       DbtpText(*measured.true_peak_dbtp) + ": a gain of " + GainText(gain.gain_db));
  if (gain.short_lu) {
    char short_by[32];
    std::snprintf(short_by, sizeof short_by, "%.1f LU", *gain.short_lu);
    Warn(env, "The mix reaches " + LufsText(*measured.integrated_lufs + gain.gain_db) + ", " + short_by +
                  " short of " + target + ": its true peak is held at " + DbtpText(ceiling_dbtp));
  }
  return gain.gain_db;
}

}  // namespace

LoudnessGain GainForLoudness(const Loudness& measured, double target_lufs, double ceiling_dbtp) {
  LoudnessGain gain{target_lufs - *measured.integrated_lufs, std::nullopt};
  const double headroom = ceiling_dbtp - *measured.true_peak_dbtp;
  if (gain.gain_db > headroom) {
    gain.gain_db = headroom;
    gain.short_lu = target_lufs - (*measured.integrated_lufs + headroom);
  }
  return gain;
}

std::optional<double> SetMixLevel(const RenderJob& job, RenderEnv& env) {
  const RenderOptions& options = job.options;
  if (!options.normalize && !options.gain_db && !options.loudness_lufs) return std::nullopt;
  const std::string mix = MixFile(job.program_dir);
  double scale_db = options.gain_db.value_or(0);
  if (options.normalize || options.loudness_lufs) {
    Clip sound;
    std::string error;
    if (!env.work_dir.ReadClip(mix, &sound, &error)) {
      Warn(env, std::string(options.normalize ? "The mix could not be normalized: " : "The mix could not be measured: ") +
                    error);
      return std::nullopt;
    }
    if (options.loudness_lufs) {
      const std::optional<double> to_target =
          LoudnessScale(sound, *options.loudness_lufs, options.true_peak_ceiling_db, env);
      if (!to_target) return std::nullopt;
      scale_db = *to_target;
    } else {
      ShowStatus(env.screen, "Finding the mix's peak");
      const float peak = PeakOf(sound);
      if (peak <= 0) {
        Warn(env, "The mix was not normalized: it is silent");
        return std::nullopt;
      }
      scale_db = kNormalizedPeakDb - 20 * std::log10(peak);
    }
  }
  const CommandResult scaled = env.runner.Run(VolumeCommand(mix, mix, std::pow(10.0, scale_db / 20)));
  if (!scaled.ok) {
    Warn(env, "The mix could not be scaled: " + scaled.error);
    return std::nullopt;
  }
  return scale_db;
}

std::optional<Loudness> MeasureMix(const RenderJob& job, RenderEnv& env) {
  Clip sound;
  std::string error;
  Loudness loudness;
  if (env.work_dir.ReadClip(MixFile(job.program_dir), &sound, &error)) {
    ShowStatus(env.screen, "Measuring the mix's loudness");
    if (MeasureLoudness(sound, &loudness, &error)) return loudness;
  }
  Warn(env, "The mix's loudness could not be measured: " + error);
  return std::nullopt;
}

}  // namespace tamboro
