#include "render/mixdown.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/time_text.h"
#include "pattern/drums.h"
#include "render/command_runner.h"
#include "render/render_pattern.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

// A mono track at this volume when the mix is not in stereo.
constexpr double kMonoTrackVolume = .7;
constexpr char kNothingToMix[] = "no drum has a track with hits to mix";
// The mix's reverb, as "reverb 60 50 100 100" asks for it.
constexpr ReverbSettings kMixReverb = {60, 50, 100, 100};

// The balance track n takes: that of the pan map entry its own entry names.
const std::string& PanText(const RenderJob& job, int n) {
  const PanMap& map = job.settings.pan_map;
  const int channel = map[n].channel;
  if (channel < 0 || channel >= static_cast<int>(map.size())) return map[n].pan_text;
  return map[channel].pan_text;
}

// The kit's own panning of drum n + 1's instrument (its own sample's, else
// its secondary's), 0 without a kit.
double KitPan(const RenderJob& job, int n) {
  const KitPlayback* kit = job.options.kit;
  if (kit == nullptr) return 0;
  for (bool secondary : {false, true}) {
    if (secondary && !job.header.new_layout) break;
    if (const KitInstrument* i = kit->InstrumentOf(SampleSlot(job.header.new_layout, n + 1, secondary))) {
      return i->pan;
    }
  }
  return 0;
}

Command TrackToWav(const RenderJob& job, int n) {
  const std::string& dir = job.program_dir;
  const std::string track = TrackFile(dir, n);
  const std::string wav = TrackWavFile(dir, n);
  if (job.settings.stereo != 1) return VolumeCommand(track, wav, kMonoTrackVolume, ".7");
  std::string pan = PanText(job, n);
  // The kit places the instrument; the pattern's balance moves it from there.
  if (const double kit_pan = KitPan(job, n); kit_pan != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::clamp(LeadingDecimal(pan) + kit_pan, -1.0, 1.0));
    pan = text;
  }
  SoundRun run;
  run.output = wav;
  run.inputs = {{track, std::nullopt}};
  run.channels = 2;
  // As the configuration's balance test reads it: a text without a
  // number ("-", ".") centres the drum.
  run.effects = {PanEffect{std::clamp(LeadingDecimal(pan), -1.0, 1.0)}};
  return {"sox " + Quoted(track) + " -c 2 " + Quoted(wav) + " pan " + pan, std::move(run)};
}

void Remove(RenderEnv& env, const std::string& path) {
  ShowStatus(env.screen, "Cleaning up");
  const CommandResult removed = env.runner.Run(DeleteCommand(path));
  // Scratch left in memory costs nothing the user sees; say so in the log.
  if (!removed.ok) LogLine(env.log, "Could not remove " + path + ": " + removed.error);
}

}  // namespace

bool MixDownAndCleanUp(const RenderJob& job, RenderEnv& env) {
  const std::string& dir = job.program_dir;
  const int drums = std::clamp(job.header.drum_count, 0, kMaxDrums);

  std::vector<bool> converted(drums, false);
  for (int n = 0; n < drums; ++n) {
    const CommandResult made = env.runner.Run(TrackToWav(job, n));
    converted[n] = made.ok;
    if (!made.ok && !job.body.hits[n].empty()) {
      Warn(env,
           "Drum " + std::to_string(n + 1) + ": its track could not be prepared for the mix: " +
               made.error + "; it is left out");
    }
  }

  ShowStatus(env.screen, "Mixing down tracks");
  std::string line = "sox -m";
  SoundRun mix;
  mix.mix = true;
  mix.output = MixFile(dir);
  for (int n = 0; n < drums; ++n) {
    if (job.body.hits[n].empty() || !converted[n]) continue;
    line.append(" -v .60 ").append(Quoted(TrackWavFile(dir, n)));
    mix.inputs.push_back({TrackWavFile(dir, n), kMixVolume});
  }
  line.append(" ").append(Quoted(MixFile(dir)));
  if (job.settings.reverb != 0) {
    line.append(" reverb 60 50 100 100");
    mix.effects.push_back(ReverbEffect{kMixReverb});
  }
  const bool nothing_to_mix = mix.inputs.empty();
  const CommandResult mixed = env.runner.Run({line, std::move(mix)});
  if (!mixed.ok) {
    // Without a track the tool's own words would only puzzle.
    std::string message = "Mixing down failed";
    const std::string reason = nothing_to_mix ? std::string(kNothingToMix) : mixed.error;
    if (!reason.empty()) message += ": " + reason;
    Warn(env, message);
  }

  for (int n = 0; n < drums; ++n) {
    // The tracks of the mix stay for their stems, which remove them.
    if (job.options.stems && mixed.ok && converted[n] && !job.body.hits[n].empty()) continue;
    Remove(env, TrackWavFile(dir, n));
  }
  for (int n = 0; n < drums; ++n) Remove(env, TrackFile(dir, n));
  // Every slot a converted sample may have used, in either layout: an old
  // pattern may name samples past its five drums.
  for (int slot = 0; slot < SlotCount(/*new_layout=*/true, drums); ++slot) {
    if (job.body.sample_present[slot] == 0) continue;
    Remove(env, SampleFile(dir, slot));
  }
  for (const std::string& path : {CanvasFile(dir), TemplateCopyFile(dir)}) {
    const CommandResult removed = env.runner.Run(DeleteCommand(path));
    if (!removed.ok) LogLine(env.log, "Could not remove " + path + ": " + removed.error);
  }
  return mixed.ok;
}

}  // namespace tamboro
