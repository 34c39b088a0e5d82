#include "render/canvas_stage.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "audio/work_dir.h"
#include "kit/kit_playback.h"
#include "pattern/drums.h"
#include "pattern/sample_title.h"
#include "pattern/steering.h"
#include "platform/paths.h"
#include "platform/sample_path.h"
#include "render/canvas_length.h"
#include "render/command_runner.h"
#include "render/render_pattern.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

std::string WithReason(const std::string& what, const std::string& reason) {
  return reason.empty() ? what : what + ": " + reason;
}

// Where the samples belong, shown by the name a pattern gives a sample.
std::string NoSampleFound(const std::string& dir) {
  return "No sample was found in the home folder " + dir + ": a pattern's Samples\\kick.wav is " +
         dir + "Samples/kick.wav";
}

// Says which drum a sample belongs to, as the user knows it.
std::string SampleOwner(const RenderJob& job, int slot) {
  const bool new_layout = job.header.new_layout;
  return "Drum " + std::to_string(DrumOfSlot(new_layout, slot)) +
         (IsSecondarySlot(new_layout, slot) ? ": secondary sample" : ": sample");
}

// The template copied as it is, or at another rate converted: five
// seconds of silence at the render's rate, so the canvas grows by five
// seconds a copy whatever the rate.
Command TemplateAt(const std::string& template_path, const std::string& to, int rate) {
  if (rate == kDefaultSampleRate) return CopyCommand(template_path, to);
  SoundRun run;
  run.inputs = {{template_path, std::nullopt}};
  run.rate = rate;
  run.output = to;
  return {"sox " + Quoted(template_path) + " -r " + std::to_string(rate) + " " + Quoted(to), std::move(run)};
}

bool CopyTemplate(const RenderJob& job, RenderEnv& env) {
  const std::string& dir = job.program_dir;
  const std::string template_path = TemplateFile(dir);
  if (!env.work_dir.Exists(template_path)) {
    // Missing, or something other than a file at its name (a pipe, a folder).
    const std::string why = WhyNoRegularFile(template_path);
    const std::string what = why.empty() || why == "no such file" ? " is missing"
                             : why.starts_with("a ")               ? " is " + why
                                                                   : ": " + why;
    Warn(env, "Cannot make the audio: the template " + template_path + what);
    return false;
  }
  const int rate = job.options.rate;
  CommandResult made = env.runner.Run(TemplateAt(template_path, TemplateCopyFile(dir), rate));
  if (made.ok) {
    made = env.runner.Run(TemplateAt(template_path, CanvasFile(dir), rate));
    // Without a canvas the copy is of no use; in memory it cannot fail.
    if (!made.ok) (void)env.runner.Run(DeleteCommand(TemplateCopyFile(dir)));
  }
  if (!made.ok) {
    Warn(env,
         WithReason("Cannot make the audio: the template " + template_path + " could not be copied",
                    made.error));
    return false;
  }
  return true;
}

// canvas = template copy + canvas, as the sound tool joins them.
Command LengthenCanvas(const std::string& dir) {
  SoundRun run;
  run.inputs = {{TemplateCopyFile(dir), std::nullopt}, {CanvasFile(dir), std::nullopt}};
  run.output = CanvasFile(dir);
  return {"sox.exe " + Quoted(TemplateCopyFile(dir)) + "  " + Quoted(CanvasFile(dir)) + " " +
              Quoted(CanvasFile(dir)),
          std::move(run)};
}

// The sample as one channel at the render's rate. The line names it as the
// pattern does; the operation reads `path`, the file that name means on
// this system.
Command ConvertSample(const std::string& dir, const std::string& name, const std::string& path,
                      int slot, int rate) {
  SoundRun run;
  run.inputs = {{path, std::nullopt}};
  run.channels = 1;
  run.rate = rate;
  run.output = SampleFile(dir, slot);
  return {"sox  " + Quoted(dir + name) + " -c 1 -r " + std::to_string(rate) + " " + Quoted(SampleFile(dir, slot)),
          std::move(run)};
}

// A kit's layer as one channel at the render's rate, at its gain, from its
// offset to its end (frames of the layer's own file).
Command ConvertKitLayer(const std::string& file, const KitLayer& layer, double gain, int rate) {
  SoundRun run;
  run.inputs = {{layer.sample, gain}};
  run.channels = 1;
  run.rate = rate;
  run.output = file;
  char factor[32];
  std::snprintf(factor, sizeof factor, "%.9g", gain);
  std::string line = std::string("sox -v ") + factor + " " + Quoted(layer.sample) + " -c 1 -r " +
                     std::to_string(rate) + " " + Quoted(file);
  if (layer.offset > 0 || layer.end) {
    TrimEffect trim{{std::to_string(layer.offset) + "s"}, std::nullopt};
    line += " trim " + trim.start.text;
    if (layer.end) {
      const int64_t length = std::max<int64_t>(0, *layer.end - layer.offset + 1);
      trim.length = SecondsAsText{std::to_string(length) + "s"};
      line += " " + trim.length->text;
    }
    run.effects.push_back(std::move(trim));
  }
  return {std::move(line), std::move(run)};
}

// Every layer that may sound of each instrument the kit plays here.
void PrepareKitSamples(const RenderJob& job, RenderEnv& env, PreparedSamples& samples) {
  const KitPlayback* kit = job.options.kit;
  if (kit == nullptr) return;
  char velocity[32];
  std::snprintf(velocity, sizeof velocity, "%g", kit->velocity);
  LogLine(env.log, "Kit: " + kit->kit->name + " (" + kit->kit->path + "), velocity " + velocity);
  for (int slot = 0; slot < SampleCount(job); ++slot) {
    const std::optional<SlotVoice>& voice = kit->mapping.slots[slot];
    if (!voice) continue;
    LogLine(env.log, SampleOwner(job, slot) + " \"" + SampleTitle(job.body.samples[slot]) + "\": \"" +
                         kit->kit->instruments[voice->instrument].name + "\" (" +
                         MatchReasonText(voice->reason) + ")");
  }
  for (const std::string& unmatched : kit->mapping.unmatched) Warn(env, unmatched);
  // Each layer once, all converted at once: a kit's samples are long and
  // of other rates, and their conversions share nothing.
  struct Layer {
    std::pair<int, int> key;  // instrument, layer
    const KitInstrument* instrument;
  };
  std::vector<Layer> layers;
  std::vector<Command> conversions;
  for (int slot = 0; slot < SampleCount(job); ++slot) {
    const KitInstrument* instrument = kit->InstrumentOf(slot);
    const int drum = DrumOfSlot(job.header.new_layout, slot);
    if (instrument == nullptr || HitsOf(job.body, drum).empty()) continue;
    if (IsSecondarySlot(job.header.new_layout, slot) && SteersSecondaries(job.header, job.body, drum)) {
      continue;
    }
    const int index = kit->mapping.slots[slot]->instrument;
    const LayerChoice choice(*instrument, kit->velocity, 0);
    for (int layer : choice.answering()) {
      const std::pair<int, int> key{index, layer};
      const bool listed = std::any_of(layers.begin(), layers.end(), [&](const Layer& l) { return l.key == key; });
      if (listed || static_cast<int>(layers.size()) >= kMaxKitSamples) continue;
      const KitLayer& l = instrument->layers[layer];
      conversions.push_back(ConvertKitLayer(KitSampleFile(job.program_dir, static_cast<int>(layers.size())), l,
                                            LayerGain(*instrument, l, kit->velocity), job.options.rate));
      layers.push_back({key, instrument});
    }
  }
  const std::vector<CommandResult> converted = env.runner.RunEach(conversions);
  for (size_t i = 0; i < layers.size(); ++i) {
    const CommandResult& result = converted[i];
    if (result.ok && result.frames != 0) {
      samples.kit[layers[i].key] = {OutputOf(conversions[i].operation), result.frames};
      continue;
    }
    const KitLayer& l = layers[i].instrument->layers[layers[i].key.second];
    Warn(env, "Kit instrument \"" + layers[i].instrument->name + "\": its sample " + l.sample +
                  " cannot be read: " + (result.ok ? std::string("it holds no sound") : result.error));
  }
}

}  // namespace

int SampleCount(const RenderJob& job) {
  return SlotCount(job.header.new_layout, std::clamp(job.header.drum_count, 0, kMaxDrums));
}

bool PrepareCanvasAndSamples(RenderJob& job, RenderEnv& env, PreparedSamples& samples) {
  samples = PreparedSamples{};
  const std::string& dir = job.program_dir;
  if (!CopyTemplate(job, env)) return false;

  for (uint64_t x : CanvasMarks(job.body, job.settings)) {
    LogLine(env.log, "x= " + std::to_string(x));
    const CommandResult lengthened = env.runner.Run(LengthenCanvas(dir));
    if (!lengthened.ok) {
      // A short canvas would put every later hit in the wrong place.
      Warn(env,
           WithReason("Cannot make the audio: the canvas could not be lengthened", lengthened.error));
      return false;
    }
  }

  PatternBody& body = job.body;
  for (int drum : kSecondariesDrums) {
    if (HitsOf(body, drum).empty()) SecondariesFlag(body, drum) = 0;
  }

  // Samples looked for, and of those the ones that are there (usable or
  // not); the ones that cannot be used, said once all were looked for.
  int sought = 0;
  int found = 0;
  struct Unusable {
    std::string text;
    bool drum_has_hits;
  };
  std::vector<Unusable> unusable;
  for (int slot = 0; slot < SampleCount(job); ++slot) {
    // A secondaries drum's own secondary sample is never played.
    const int drum = DrumOfSlot(job.header.new_layout, slot);
    if (IsSecondarySlot(job.header.new_layout, slot) && SteersSecondaries(job.header, body, drum)) {
      continue;
    }
    if (body.sample_present[slot] == 0) continue;
    // A kit's instrument plays it: the pattern's own sample is not needed.
    if (job.options.kit && job.options.kit->InstrumentOf(slot)) continue;
    const std::string& name = body.samples[slot];
    std::string path, problem;
    ++sought;
    if (SamplePath(dir, name, &path, &problem)) {
      const CommandResult converted = env.runner.Run(ConvertSample(dir, name, path, slot, job.options.rate));
      // Only the runner knows how long the converted sample is; without a
      // word here, a sample that holds no sound would leave its drum silent.
      if (!converted.ok) {
        problem = converted.error;
      } else if (converted.frames == 0) {
        problem = "it holds no sound";
      } else {
        samples.ready[slot] = true;
        ++found;
        continue;
      }
    }
    if (env.work_dir.Exists(path)) ++found;
    unusable.push_back(
        {WithReason(SampleOwner(job, slot) + " \"" + name + "\" cannot be read (tried " + path + ")",
                    problem),
         !HitsOf(body, drum).empty()});
  }
  // Not one there: the samples lie in some other folder. Each warning
  // shows a path; this one, first, says where they belong.
  if (sought > 0 && found == 0) Warn(env, NoSampleFound(dir));
  for (const Unusable& sample : unusable) {
    // Only a drum with hits loses anything; for the others the log is enough.
    if (sample.drum_has_hits) {
      Warn(env, sample.text + "; its hits are left out");
    } else {
      LogLine(env.log, sample.text + "; the drum has no hits");
    }
  }
  PrepareKitSamples(job, env, samples);
  return true;
}

}  // namespace tamboro
