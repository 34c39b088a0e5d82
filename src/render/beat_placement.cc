#include "render/beat_placement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "kit/kit_playback.h"
#include "pattern/drums.h"
#include "pattern/steering.h"
#include "render/canvas_stage.h"
#include "render/command_runner.h"
#include "render/played_hits.h"
#include "render/render_pattern.h"
#include "render/seconds_text.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

SoundInput In(const std::string& path, std::optional<double> volume = std::nullopt) {
  return {path, volume};
}

SoundRun Run(std::vector<SoundInput> inputs, const std::string& output,
             std::vector<SoundEffect> effects = {}, bool mix = false) {
  SoundRun run;
  run.mix = mix;
  run.inputs = std::move(inputs);
  run.output = output;
  run.effects = std::move(effects);
  return run;
}

// The command sequences that place one hit on track t (file index t - 1).
// Each returns the first failure, after which the track is as it was: only
// a sequence's last step writes the track.
//
// The steps that name no time are the same for every hit of a track (and,
// for the mixes, of a sample): they are made once, not once per hit.
class TrackBuilder {
 public:
  TrackBuilder(const RenderJob& job, RenderEnv& env, int track)
      : env_(env),
        track_(track),
        dtrack_(TrackFile(job.program_dir, track - 1)),
        clip1_(ClipFile(job.program_dir, 1)),
        clip2_(ClipFile(job.program_dir, 2)),
        clip3_(ClipFile(job.program_dir, 3)),
        temp_(TempFile(job.program_dir)),
        reverse_clip1_{"sox " + Quoted(clip1_) + " " + Quoted(temp_) + " reverse",
                       Run({In(clip1_)}, temp_, {ReverseEffect{}})},
        join_reversed_{"sox -v 1 " + Quoted(temp_) + " " + Quoted(clip2_) + " " + Quoted(dtrack_),
                       Run({In(temp_, 1), In(clip2_)}, dtrack_)},
        join_hit_{"sox " + Quoted(clip1_) + " " + Quoted(clip3_) + "   " + Quoted(dtrack_),
                  Run({In(clip1_), In(clip3_)}, dtrack_)} {}

  // A hit at 0 ms: the sample laid over the start of the track.
  CommandResult TimeZero(const std::string& drum) {
    CommandResult r = env_.runner.Run(CopyCommand(dtrack_, temp_));
    if (!r.ok) return r;
    ShowStatus(env_.screen, "Constructing Drum " + std::to_string(track_));
    r = Do("sox -m -v 1 " + Quoted(drum) + " -v 0 " + Quoted(temp_) + "   " + Quoted(dtrack_),
           Run({In(drum, 1), In(temp_, 0)}, dtrack_, {}, true));
    // The copy goes either way; a failed mix is the news.
    const CommandResult removed = env_.runner.Run(DeleteCommand(temp_));
    return r.ok ? removed : r;
  }

  // The sample starts at the position.
  CommandResult Normal(const std::string& drum, const std::string& pos) {
    CommandResult r = Split(pos);
    if (!r.ok) return r;
    if (drum != normal_mix_drum_) {
      normal_mix_drum_ = drum;
      normal_mix_ = {"sox -m -v 1 " + Quoted(drum) + " -v 0 " + Quoted(clip2_) + "   " + Quoted(clip3_),
                     Run({In(drum, 1), In(clip2_, 0)}, clip3_, {}, true)};
    }
    r = env_.runner.Run(normal_mix_);
    if (!r.ok) return r;
    return env_.runner.Run(join_hit_);
  }

  // The sound at `drum` changed under its name (a choked hit's sample):
  // the mix made for the name before is stale.
  void Forget() { normal_mix_drum_.clear(); }

  // The sample ends at the position, backwards, at half volume.
  CommandResult Reverse(const std::string& drum, const std::string& pos) {
    CommandResult r = Split(pos);
    if (!r.ok) return r;
    r = env_.runner.Run(reverse_clip1_);
    if (!r.ok) return r;
    if (drum != reverse_mix_drum_) {
      reverse_mix_drum_ = drum;
      reverse_mix_ = {"sox -m -v .5 " + Quoted(drum) + " -v 1 " + Quoted(temp_) + "  " + Quoted(clip1_),
                      Run({In(drum, .5), In(temp_, 1)}, clip1_, {}, true)};
    }
    r = env_.runner.Run(reverse_mix_);
    if (!r.ok) return r;
    r = env_.runner.Run(reverse_clip1_);
    if (!r.ok) return r;
    return env_.runner.Run(join_reversed_);
  }

 private:
  CommandResult Do(std::string line, SoundRun run) {
    return env_.runner.Run({std::move(line), std::move(run)});
  }

  // clip2: the track from the position on; clip1: the track before it.
  CommandResult Split(const std::string& pos) {
    CommandResult r = Do("sox " + Quoted(dtrack_) + " " + Quoted(clip2_) + " trim " + pos,
                         Run({In(dtrack_)}, clip2_, {TrimEffect{{pos}, std::nullopt}}));
    if (!r.ok) return r;
    return Do("sox " + Quoted(dtrack_) + "   " + Quoted(clip1_) + " trim 0 " + pos,
              Run({In(dtrack_)}, clip1_, {TrimEffect{{"0"}, SecondsAsText{pos}}}));
  }

  RenderEnv& env_;
  int track_;
  std::string dtrack_, clip1_, clip2_, clip3_, temp_;
  Command reverse_clip1_, join_reversed_, join_hit_;
  std::string normal_mix_drum_, reverse_mix_drum_;  // the sample of the mix below
  Command normal_mix_, reverse_mix_;
};

// A secondaries drum whose hits only open and close windows.
bool IsSecondariesTrack(const RenderJob& job, int t) {
  return SteersSecondaries(job.header, job.body, t);
}

void ShowBeat(const RenderJob& job, RenderEnv& env, int t, uint32_t hit) {
  env.screen.ShowBeatCell(t, hit, IsSecondariesTrack(job, t));
}

// The first hit of a track that could not be placed, and how many more.
struct FailedHits {
  uint32_t first_time = 0;
  std::string reason;
  int more = 0;

  void Add(uint32_t time, const std::string& why) {
    if (reason.empty()) {
      first_time = time;
      reason = why.empty() ? "a step failed" : why;
    } else {
      ++more;
    }
  }
};

// The times at which hits of other drums cut what the instrument of `slot`
// rings, in order: their instruments' choke group is the one that cuts it.
std::vector<uint32_t> ChokeTimes(const RenderJob& job, int drum, const KitInstrument& ringing) {
  std::vector<uint32_t> times;
  const KitPlayback& kit = *job.options.kit;
  const int drums = std::clamp(job.header.drum_count, 0, kMaxDrums);
  for (int other = 1; other <= drums; ++other) {
    if (other == drum) continue;
    for (const PlayedHit& played : PlayedHits(job.header, job.body, other)) {
      const KitInstrument* hitter = kit.InstrumentOf(SampleSlot(job.header.new_layout, other, played.secondary));
      if (hitter && Chokes(*hitter, ringing)) times.push_back(played.ms);
    }
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The sound a hit of the kit's instrument plays: the layer its turn picks,
// cut by the first choke before the track's next hit, if one falls while it
// rings. Empty when none of the instrument's layers could be read.
class KitHits {
 public:
  KitHits(const RenderJob& job, RenderEnv& env, const PreparedSamples& samples, int drum)
      : job_(job), env_(env), samples_(samples) {
    const KitPlayback& kit = *job.options.kit;
    for (bool secondary : {false, true}) {
      const int slot = SampleSlot(job.header.new_layout, drum, secondary);
      if (slot >= kSampleSlots || (secondary && !job.header.new_layout)) continue;
      if (const KitInstrument* instrument = kit.InstrumentOf(slot)) {
        voices_[secondary] = Voice{kit.mapping.slots[slot]->instrument, instrument,
                                   LayerChoice(*instrument, kit.velocity, static_cast<uint32_t>(slot + 1)),
                                   job.settings.reverse == 0 ? ChokeTimes(job, drum, *instrument)
                                                             : std::vector<uint32_t>{}};
      }
    }
  }

  bool Plays(bool secondary) const { return voices_[secondary].has_value(); }

  // The file the hit at `ms` plays, the next hit of the track at `next_ms`
  // (none: the last), or empty with the reason.
  std::string Sound(bool secondary, uint32_t ms, std::optional<uint32_t> next_ms, bool* fresh,
                    std::string* why) {
    *fresh = false;
    Voice& voice = *voices_[secondary];
    const int layer = voice.choice.Next();
    const auto found = samples_.kit.find({voice.index, layer});
    if (found == samples_.kit.end()) {
      *why = "the kit's sample for it could not be read";
      return {};
    }
    const KitSample& sample = found->second;
    const auto choke = std::upper_bound(voice.choke_times.begin(), voice.choke_times.end(), ms);
    if (choke == voice.choke_times.end() || (next_ms && *choke >= *next_ms)) return sample.file;
    const double stop = (*choke - ms) * 0.001 + voice.instrument->choke_fade;
    if (stop * job_.options.rate >= static_cast<double>(sample.frames)) return sample.file;
    const std::string cut = ChokeFile(job_.program_dir);
    SoundRun run;
    run.inputs = {{sample.file, std::nullopt}};
    run.output = cut;
    const std::string stop_text = SecondsText(stop);
    const std::string fade_text = SecondsText(voice.instrument->choke_fade);
    run.effects = {FadeEffect{{stop_text}, {fade_text}}};
    const CommandResult made = env_.runner.Run(
        {"sox " + Quoted(sample.file) + " " + Quoted(cut) + " fade t 0 " + stop_text + " " + fade_text,
         std::move(run)});
    if (!made.ok) {
      *why = made.error;
      return {};
    }
    *fresh = true;
    return cut;
  }

 private:
  struct Voice {
    int index;
    const KitInstrument* instrument;
    LayerChoice choice;
    std::vector<uint32_t> choke_times;
  };
  const RenderJob& job_;
  RenderEnv& env_;
  const PreparedSamples& samples_;
  std::optional<Voice> voices_[2];
};

void BuildTrack(const RenderJob& job, RenderEnv& env, const PreparedSamples& samples, int t,
                PlacedHits& count) {
  const std::string& dir = job.program_dir;
  const bool reverse = job.settings.reverse != 0;
  ShowStatus(env.screen, "Constructing Drum " + std::to_string(t));
  const std::vector<uint32_t>& hits = HitsOf(job.body, t);
  const CommandResult made = env.runner.Run(CopyCommand(CanvasFile(dir), TrackFile(dir, t - 1)));
  if (!made.ok) {
    if (!hits.empty() && !IsSecondariesTrack(job, t)) {
      count.meant += static_cast<int>(hits.size());
      Warn(env,
           "Drum " + std::to_string(t) + ": its track could not be made: " + made.error +
               "; its hits are left out");
    }
    return;
  }

  if (hits.empty()) return;
  if (IsSecondariesTrack(job, t)) {
    // Its hits only steer the other tracks of its half; the cell says so.
    ShowBeat(job, env, t, hits.front());
    return;
  }

  TrackBuilder track(job, env, t);
  std::optional<KitHits> kit;
  if (job.options.kit) kit.emplace(job, env, samples, t);
  count.meant += static_cast<int>(hits.size());
  int nameless_hits = 0;
  FailedHits failed;
  const std::vector<PlayedHit> played_hits = PlayedHits(job.header, job.body, t);
  std::vector<uint32_t> times;  // in order, for the hit after each
  if (kit) {
    for (const PlayedHit& played : played_hits) times.push_back(played.ms);
    std::sort(times.begin(), times.end());
  }
  for (const PlayedHit& played : played_hits) {
    const uint32_t hit = played.ms;
    const int slot = SampleSlot(job.header.new_layout, t, played.secondary);
    std::string drum = SampleFile(dir, slot);
    if (kit && kit->Plays(played.secondary)) {
      // The next hit in time cuts this one anyway; a choke matters before it.
      std::optional<uint32_t> next;
      if (const auto later = std::upper_bound(times.begin(), times.end(), hit); later != times.end()) {
        next = *later;
      }
      bool fresh = false;
      std::string why;
      drum = kit->Sound(played.secondary, hit, next, &fresh, &why);
      if (drum.empty()) {
        failed.Add(hit, why);
        continue;
      }
      if (fresh) track.Forget();
    } else if (!samples.ready[slot]) {
      // Reported already when its conversion failed; a slot that names no
      // sample is reported once for the drum below.
      if (job.body.sample_present[slot] == 0) ++nameless_hits;
      continue;
    }
    ShowBeat(job, env, t, hit);
    CommandResult placed;
    if (reverse) {
      placed = track.Reverse(drum, MillisecondsText(uint64_t{hit} + kReverseShiftMs));
    } else if (hit == 0) {
      placed = track.TimeZero(drum);
    } else {
      placed = track.Normal(drum, MillisecondsText(hit));
    }
    if (placed.ok) {
      ++count.placed;
    } else {
      failed.Add(hit, placed.error);
    }
  }
  if (nameless_hits > 0) {
    Warn(env,
         "Drum " + std::to_string(t) + ": " + std::to_string(nameless_hits) +
             " hit(s) left out: the pattern names no sample for them");
  }
  if (!failed.reason.empty()) {
    Warn(env,
         "Drum " + std::to_string(t) + ": the hit at " + std::to_string(failed.first_time) +
             " ms could not be placed" +
             (failed.more ? " (nor " + std::to_string(failed.more) + " later hit(s))" : "") + ": " +
             failed.reason);
  }
}

}  // namespace

PlacedHits PlaceBeats(const RenderJob& job, RenderEnv& env, const PreparedSamples& samples) {
  const int drums = std::clamp(job.header.drum_count, 0, kMaxDrums);
  PlacedHits count;
  for (int t = drums; t >= 1; --t) BuildTrack(job, env, samples, t, count);
  const std::string& dir = job.program_dir;
  std::vector<std::string> scratch = {ClipFile(dir, 1), ClipFile(dir, 2)};
  scratch.push_back(job.settings.reverse == 0 ? ClipFile(dir, 3) : TempFile(dir));
  // The kit's samples live on in the tracks that hold them.
  if (job.options.kit) {
    for (const auto& [key, sample] : samples.kit) scratch.push_back(sample.file);
    if (job.settings.reverse == 0) scratch.push_back(ChokeFile(dir));
  }
  for (const std::string& path : scratch) {
    const CommandResult removed = env.runner.Run(DeleteCommand(path));
    // Scratch left in memory costs nothing the user sees; say so in the log.
    if (!removed.ok) LogLine(env.log, "Could not remove " + path + ": " + removed.error);
  }
  return count;
}

}  // namespace tamboro
