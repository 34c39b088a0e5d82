/*
 * Scales the mix file in place to the level the render options ask for, and reports the loudness
 * that results. SetMixLevel reads and measures the mix and picks a gain, with --loudness first,
 * then --normalize, then --gain. It runs a volume command on the file and derives the new loudness
 * from the one measurement. LevelGainDb and GainForLoudness apply the same rules with no side
 * effects. MeasureMix measures a mix that the level step left unmeasured.
 */
#include "render/mix_level.h"

#include <cmath>
#include <cstdio>

#include "audio/clip.h"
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
// for a mix that has no loudness to bring anywhere.
std::optional<double> LoudnessScale(const Loudness& measured, double target_lufs, double ceiling_dbtp,
                                    RenderEnv& env) {
  const std::string target = LufsText(target_lufs);
  if (!measured.integrated_lufs || !measured.true_peak_dbtp) {
    Warn(env, "The mix was not brought to " + target + ": " +
                  (measured.true_peak_dbtp ? "it is too quiet or too short to measure" : "it is silent"));
    return std::nullopt;
  }
  const LoudnessGain gain = GainForLoudness(measured, target_lufs, ceiling_dbtp);
  LogLine(env.log, "The mix measured " + LufsText(*measured.integrated_lufs) + ", true peak " +
                       DbtpText(*measured.true_peak_dbtp) + ": a gain of " + GainText(gain.gain_db));
  // short_lu is set only when the ceiling capped the gain. The loudness reached is then the
  // measured loudness plus the capped gain.
  if (gain.short_lu) {
    char short_by[32];
    std::snprintf(short_by, sizeof short_by, "%.1f LU", *gain.short_lu);
    Warn(env, "The mix reaches " + LufsText(*measured.integrated_lufs + gain.gain_db) + ", " + short_by +
                  " short of " + target + ": its true peak is held at " + DbtpText(ceiling_dbtp));
  }
  return gain.gain_db;
}

// The scale --normalize asks for: the sample peak to kNormalizedPeakDb.
std::optional<double> NormalizeScale(const Loudness& measured, RenderEnv& env) {
  if (!measured.sample_peak_dbfs) {
    Warn(env, "The mix was not normalized: it is silent");
    return std::nullopt;
  }
  // For example, a sample peak of -4 dBFS gives -1 - (-4) = +3 dB.
  return kNormalizedPeakDb - *measured.sample_peak_dbfs;
}

}  // namespace

std::optional<double> LevelGainDb(const RenderOptions& options, const Loudness& measured) {
  // --loudness wins over --normalize, which wins over --gain: the same order SetMixLevel follows.
  if (options.loudness_lufs) {
    if (!measured.integrated_lufs || !measured.true_peak_dbtp) return std::nullopt;
    return GainForLoudness(measured, *options.loudness_lufs, options.true_peak_ceiling_db).gain_db;
  }
  if (options.normalize) {
    if (!measured.sample_peak_dbfs) return std::nullopt;
    return kNormalizedPeakDb - *measured.sample_peak_dbfs;
  }
  return options.gain_db;
}

LoudnessGain GainForLoudness(const Loudness& measured, double target_lufs, double ceiling_dbtp) {
  // For example, -16.6 LUFS with a +0.8 dBTP true peak, a target of -10 and a ceiling of -1: the
  // wanted 6.6 dB exceeds the -1.8 dB headroom. The gain becomes -1.8, and short_lu is -10 -
  // (-18.4) = 8.4.
  LoudnessGain gain{target_lufs - *measured.integrated_lufs, std::nullopt};
  const double headroom = ceiling_dbtp - *measured.true_peak_dbtp;
  if (gain.gain_db > headroom) {
    gain.gain_db = headroom;
    gain.short_lu = target_lufs - (*measured.integrated_lufs + headroom);
  }
  return gain;
}

MixLevel SetMixLevel(const RenderJob& job, RenderEnv& env) {
  const RenderOptions& options = job.options;
  // With no level option set there is nothing to read or scale. The empty MixLevel means unscaled
  // and unmeasured.
  if (!options.normalize && !options.gain_db && !options.loudness_lufs) return {};
  const std::string mix = MixFile(job.program_dir);
  // A gain alone needs no measure to be applied: a mix that cannot be
  // measured is still scaled, and only its loudness goes unsaid.
  const bool needs_measure = options.normalize || options.loudness_lufs;
  Clip sound;
  std::string error;
  const bool read = env.work_dir.ReadClip(mix, &sound, &error);
  if (!read) {
    Warn(env, std::string(options.normalize       ? "The mix could not be normalized: "
                          : options.loudness_lufs ? "The mix could not be measured: "
                                                  : "The mix's loudness could not be measured: ") +
                  error);
    // With --gain alone, a failed read still lets the scale run below, because the volume command
    // works on the file itself.
    if (needs_measure) return {};
  }
  std::optional<Loudness> measured;
  if (read) {
    if (options.loudness_lufs) {
      LogLine(env.log, "Loudness " + LufsText(*options.loudness_lufs) + ", true peak at most " +
                           DbtpText(options.true_peak_ceiling_db));
    }
    ShowStatus(env.screen, options.normalize && !options.loudness_lufs ? "Finding the mix's peak"
                                                                       : "Measuring the mix's loudness");
    Loudness reading;
    if (MeasureLoudness(sound, &reading, &error)) {
      measured = reading;
    } else {
      Warn(env, options.loudness_lufs ? "The mix was not brought to " + LufsText(*options.loudness_lufs) + ": " + error
                                      : "The mix's loudness could not be measured: " + error);
      if (needs_measure) return {};
    }
  }
  MixLevel level;
  // At this point measured is always set for --loudness and --normalize, because each failure that
  // left it empty already returned.
  std::optional<double> scale_db = options.gain_db;
  if (options.loudness_lufs) {
    scale_db = LoudnessScale(*measured, *options.loudness_lufs, options.true_peak_ceiling_db, env);
  } else if (options.normalize) {
    scale_db = NormalizeScale(*measured, env);
  }
  // Unscaled, the mix is as measured.
  level.loudness = measured;
  if (!scale_db) return level;
  // Turns dB into an amplitude factor: -6 dB gives about 0.501 and +3 dB about 1.413. The input
  // and output are the same file.
  const CommandResult scaled = env.runner.Run(VolumeCommand(mix, mix, std::pow(10.0, *scale_db / 20)));
  if (!scaled.ok) {
    Warn(env, "The mix could not be scaled: " + scaled.error);
    // The level keeps the unscaled measure and no scale_db, so callers see the mix as it still is.
    return level;
  }
  level.scale_db = scale_db;
  if (measured) level.loudness = Shifted(*measured, *scale_db);
  return level;
}

std::optional<Loudness> MeasureMix(const RenderJob& job, RenderEnv& env) {
  Clip sound;
  std::string error;
  Loudness loudness;
  // A failed read and a failed measure each fill error, so both end at the one warning below.
  if (env.work_dir.ReadClip(MixFile(job.program_dir), &sound, &error)) {
    ShowStatus(env.screen, "Measuring the mix's loudness");
    if (MeasureLoudness(sound, &loudness, &error)) return loudness;
  }
  Warn(env, "The mix's loudness could not be measured: " + error);
  return std::nullopt;
}

}  // namespace tamboro
