#include "render/render_pattern.h"

#include "render/deliver.h"
#include "render/beat_placement.h"
#include "render/canvas_stage.h"
#include "render/closing_summary.h"
#include "render/hit_limit.h"
#include "render/mixdown.h"

namespace tamboro {

RenderOutcome RenderPattern(RenderJob& job, RenderEnv& env) {
  RenderOutcome outcome;
  LeaveOutLateHits(job, env);
  PreparedSamples samples;
  // Without a canvas there is nothing to build on: no audio, no delivery.
  if (!PrepareCanvasAndSamples(job, env, samples)) {
    outcome.output = job.output_base;
    outcome.warnings = env.notes.all();
    return outcome;
  }
  const PlacedHits hits = PlaceBeats(job, env, samples);
  outcome.hits_meant = hits.meant;
  outcome.hits_placed = hits.placed;
  outcome.mixed = MixDownAndCleanUp(job, env);

  DeliveryRequest request;
  request.program_dir = job.program_dir;
  request.output_base = job.output_base;
  request.output_format = job.settings.output_format;
  request.stereo = job.settings.stereo;
  request.start_time = job.header.start_time;
  request.mix_made = outcome.mixed;
  const DeliveryResult delivered = DeliverOutput(request, env);
  job.output_base = request.output_base;
  outcome.delivered = delivered.delivered;
  outcome.output = request.output_base;
  outcome.files = delivered.files;
  outcome.mix_samples = delivered.mix_samples;
  outcome.warnings = env.notes.all();
  WriteClosingSummary(outcome, env);
  return outcome;
}

}  // namespace tamboro
