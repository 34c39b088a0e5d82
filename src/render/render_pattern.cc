#include "render/render_pattern.h"

#include "render/deliver.h"
#include "render/beat_placement.h"
#include "render/canvas_stage.h"
#include "render/closing_summary.h"
#include "render/hit_limit.h"
#include "render/mix_level.h"
#include "render/mixdown.h"
#include "render/command_runner.h"
#include "render/shape_mix.h"
#include "render/status.h"
#include "render/stems.h"
#include "render/working_files.h"

namespace tamboro {

RenderOutcome RenderPattern(RenderJob& job, RenderEnv& env) {
  RenderOutcome outcome;
  LeaveOutLateHits(job, env);
  PreparedSamples samples;
  // Without a canvas there is nothing to build on: no audio, no delivery.
  if (!PrepareCanvasAndSamples(job, env, samples)) {
    outcome.output = job.output_base;
    // The stage said why, as its last warning.
    outcome.failure = env.notes.all().empty() ? "the canvas could not be made" : env.notes.all().back();
    outcome.warnings = env.notes.all();
    return outcome;
  }
  const PlacedHits hits = PlaceBeats(job, env, samples);
  outcome.hits_meant = hits.meant;
  outcome.hits_placed = hits.placed;
  outcome.mixed = MixDownAndCleanUp(job, env);
  // Its length before its level: the level is measured on what is delivered.
  if (outcome.mixed) outcome.mixed = ShapeMix(job, env);
  // What was delivered is what a level option asked for: measured, so the
  // summary says it. The level step measures the mix once and knows how its
  // gain moved that; only a mix with no level asked for is measured apart.
  const bool level_asked = job.options.normalize || job.options.gain_db || job.options.loudness_lufs;
  if (outcome.mixed && level_asked) {
    MixLevel level = SetMixLevel(job, env);
    outcome.scale_db = level.scale_db;
    if (outcome.scale_db || job.options.measure_only) outcome.loudness = std::move(level.loudness);
  } else if (outcome.mixed && job.options.measure_only) {
    outcome.loudness = MeasureMix(job, env);
  }
  if (job.options.measure_only) {
    outcome.output = job.output_base;
    outcome.warnings = env.notes.all();
    if (!outcome.mixed) outcome.failure = outcome.warnings.empty() ? "the mix could not be made" : outcome.warnings.back();
    return outcome;
  }

  OutputClaims own_claims;
  OutputClaims& claims = job.options.claims != nullptr ? *job.options.claims : own_claims;
  DeliveryRequest request;
  request.program_dir = job.program_dir;
  request.output_base = job.output_base;
  request.output_folder = job.options.output_folder;
  request.exact_output = job.options.output_file;
  request.no_clobber = job.options.no_clobber;
  request.claims = &claims;
  request.placed = job.options.placed;
  request.output_format = job.settings.output_format;
  request.stereo = job.settings.stereo;
  request.start_time = job.header.start_time;
  request.mix_made = outcome.mixed;
  request.encoding = job.options.encoding;
  request.tags = job.options.tags;
  StemsMade stems;
  const auto make_stems = [&](DeliveryResult& result) {
    if (!job.options.stems || !outcome.mixed) return;
    if (result.delivered) {
      stems = DeliverStems(job, env, result.output, result.format, outcome.scale_db, claims);
      return;
    }
    Warn(env, "The stems were not made: the mix was not delivered");
    stems.failed = 1;
    for (int n = 0; n < kMaxDrums; ++n) {
      // Only memory is at stake; the log says if even that fails.
      const CommandResult removed = env.runner.Run(DeleteCommand(TrackWavFile(job.program_dir, n)));
      if (!removed.ok) LogLine(env.log, "Could not remove a track: " + removed.error);
    }
  };
  const DeliveryResult delivered = DeliverOutput(request, env, make_stems);
  job.output_base = request.output_base;
  outcome.delivered = delivered.delivered;
  outcome.failure = delivered.failure;
  outcome.stems_failed = stems.failed;
  outcome.output = request.output_base;
  outcome.files = delivered.files;
  outcome.mix_samples = delivered.mix_samples;
  outcome.files.insert(outcome.files.end(), stems.files.begin(), stems.files.end());
  WriteStemLines(stems.files, env);
  outcome.warnings = env.notes.all();
  WriteClosingSummary(outcome, env);
  return outcome;
}

}  // namespace tamboro
