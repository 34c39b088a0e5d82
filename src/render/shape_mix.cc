#include "render/shape_mix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/clip.h"
#include "audio/last_sound.h"
#include "audio/peak.h"
#include "audio/work_dir.h"
#include "pattern/drums.h"
#include "render/beat_placement.h"
#include "render/command_runner.h"
#include "render/mix_level.h"
#include "render/mix_length.h"
#include "render/render_pattern.h"
#include "render/seconds_text.h"
#include "render/status.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

// "sox "f" "f" <effects>": the file changed in place.
Command InPlace(const std::string& file, std::vector<SoundEffect> effects, const std::string& effects_text) {
  SoundRun run;
  run.inputs = {{file, std::nullopt}};
  run.output = file;
  run.effects = std::move(effects);
  return {"sox " + Quoted(file) + " " + Quoted(file) + effects_text, std::move(run)};
}

// Exactly `frames` long: silence added, then the rest cut.
Command MadeLong(const std::string& file, int64_t frames) {
  const std::string n = FramesText(frames);
  return InPlace(file, {PadEffect{{"0"}, {n}}, TrimEffect{{"0"}, SecondsAsText{n}}},
                 " pad 0 " + n + " trim 0 " + n);
}

Command CutAt(const std::string& file, int64_t frames) {
  const std::string n = FramesText(frames);
  return InPlace(file, {TrimEffect{{"0"}, SecondsAsText{n}}}, " trim 0 " + n);
}

// The file from `start` on, into `to`.
Command From(const std::string& file, const std::string& start, const std::string& to) {
  SoundRun run;
  run.inputs = {{file, std::nullopt}};
  run.output = to;
  run.effects = {TrimEffect{{start}, std::nullopt}};
  return {"sox " + Quoted(file) + " " + Quoted(to) + " trim " + start, std::move(run)};
}

// The file starting `frames` later, into `to`.
Command Delayed(const std::string& file, int64_t frames, const std::string& to) {
  const std::string n = FramesText(frames);
  SoundRun run;
  run.inputs = {{file, std::nullopt}};
  run.output = to;
  run.effects = {PadEffect{{n}, {"0s"}}};
  return {"sox " + Quoted(file) + " " + Quoted(to) + " pad " + n + " 0s", std::move(run)};
}

// The file and the others summed at full volume into the file, cut to
// `frames` when given.
Command SummedInPlace(const std::string& file, const std::vector<std::string>& others,
                      std::optional<int64_t> frames = std::nullopt) {
  SoundRun run;
  run.mix = true;
  run.output = file;
  std::vector<std::string> inputs = {file};
  inputs.insert(inputs.end(), others.begin(), others.end());
  std::string line = "sox -m";
  for (const std::string& in : inputs) {
    line += " -v 1 " + Quoted(in);
    run.inputs.push_back({in, 1.0});
  }
  line += " " + Quoted(file);
  if (frames) {
    line += " trim 0 " + FramesText(*frames);
    run.effects = {TrimEffect{{"0"}, SecondsAsText{FramesText(*frames)}}};
  }
  return {line, std::move(run)};
}

class Shaper {
 public:
  Shaper(const RenderJob& job, RenderEnv& env) : job_(job), env_(env), dir_(job.program_dir) {
    files_.push_back(MixFile(dir_));
    // The stems' tracks take every step the mix takes, so they line up.
    for (int n = 0; job.options.stems && n < kMaxDrums; ++n) {
      if (env.work_dir.Exists(TrackWavFile(dir_, n))) files_.push_back(TrackWavFile(dir_, n));
    }
  }

  bool Run() {
    const LengthShape& shape = job_.options.length;
    Clip mix;
    if (!Read(files_[0], &mix)) return false;
    const int rate = mix.rate();
    if (shape.align && job_.settings.reverse != 0) {
      for (const std::string& file : files_) {
        if (!Step(From(file, SecondsText(kReverseShiftSeconds), file))) return false;
      }
    }
    std::optional<int64_t> performance;
    if (shape.length || shape.repeat > 1) {
      const std::optional<double> seconds =
          PerformanceSeconds(shape, job_.options.tempo_bpm, LastOnsetMs(job_.header, job_.body));
      if (!seconds) return Failed("bars need a tempo: none was given or estimated");
      performance = std::max<int64_t>(1, FramesAt(*seconds, rate));
    }
    if (shape.repeat > 1 && !Repeat(shape.repeat, *performance)) return false;
    if (shape.length) return Lengthen(shape.tail, *performance * shape.repeat);
    if (shape.trim) return Trim();
    return true;
  }

 private:
  bool Repeat(int times, int64_t period) {
    ShowStatus(env_.screen, "Repeating the performance");
    for (const std::string& file : files_) {
      std::vector<std::string> copies;
      for (int k = 1; k < times; ++k) {
        copies.push_back(ShapeFile(dir_, k));
        if (!Step(Delayed(file, period * k, copies.back()))) return false;
      }
      if (!Step(SummedInPlace(file, copies))) return false;
      for (const std::string& copy : copies) Remove(copy);
    }
    return true;
  }

  bool Lengthen(Tail tail, int64_t frames) {
    ShowStatus(env_.screen, "Giving the mix its length");
    if (tail == Tail::kKeep) {
      int64_t end = 0;
      if (!EndOfMix(&end)) return false;
      frames = std::max(frames, end);
    }
    for (const std::string& file : files_) {
      if (tail != Tail::kWrap) {
        if (!Step(MadeLong(file, frames))) return false;
        continue;
      }
      Clip sound;
      if (!Read(file, &sound)) return false;
      // Made a power of two lengths long, then folded in halves: each
      // half's second part summed onto its first, down to one length.
      const int folds = FoldsToCover(frames, sound.frames());
      if (!Step(MadeLong(file, frames << folds))) return false;
      const std::string half = ShapeFile(dir_, 1);
      for (int fold = folds - 1; fold >= 0; --fold) {
        const int64_t kept = frames << fold;
        if (!Step(From(file, FramesText(kept), half)) || !Step(SummedInPlace(file, {half}, kept))) return false;
      }
      if (folds > 0) Remove(half);
    }
    return true;
  }

  bool Trim() {
    ShowStatus(env_.screen, "Trimming the mix");
    int64_t end = 0;
    if (!EndOfMix(&end)) return false;
    if (end == 0) {
      Warn(env_, "The mix was not trimmed: it is silent");
      return true;
    }
    for (const std::string& file : files_) {
      if (!Step(CutAt(file, end))) return false;
    }
    return true;
  }

  // The frame after the mix's last sound, as it will sound at its level.
  bool EndOfMix(int64_t* end) {
    Clip mix;
    if (!Read(files_[0], &mix)) return false;
    const RenderOptions& options = job_.options;
    Loudness measured;
    if (options.loudness_lufs) {
      // The gate leaves the quiet end out of the loudness and a trim takes
      // no peak away, so the gain found now is the one the level step will
      // find after the trim.
      std::string error;
      if (!MeasureLoudness(mix, &measured, &error)) return Failed(error);
    } else if (options.normalize) {
      const float peak = PeakOf(mix);  // all --normalize needs, and cheaper than a loudness
      if (peak > 0) measured.sample_peak_dbfs = 20 * std::log10(peak);
    }
    const double level = std::pow(10.0, LevelGainDb(options, measured).value_or(0) / 20);
    *end = EndOfSound(mix, static_cast<float>(kSoundFloor / level));
    return true;
  }

  bool Read(const std::string& file, Clip* sound) {
    std::string error;
    return env_.work_dir.ReadClip(file, sound, &error) || Failed(error);
  }

  bool Step(const Command& command) {
    const CommandResult done = env_.runner.Run(command);
    return done.ok || Failed(done.error);
  }

  void Remove(const std::string& path) {
    const CommandResult removed = env_.runner.Run(DeleteCommand(path));
    // Scratch left in memory costs nothing the user sees; say so in the log.
    if (!removed.ok) LogLine(env_.log, "Could not remove " + path + ": " + removed.error);
  }

  bool Failed(const std::string& reason) {
    Warn(env_, "The mix could not be given its length: " + reason);
    return false;
  }

  const RenderJob& job_;
  RenderEnv& env_;
  const std::string& dir_;
  std::vector<std::string> files_;  // the mix first
};

}  // namespace

bool ShapeMix(const RenderJob& job, RenderEnv& env) {
  if (!job.options.length.asked()) return true;
  return Shaper(job, env).Run();
}

}  // namespace tamboro
