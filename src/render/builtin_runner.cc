/*
 * Carries out render steps in process: copies and deletions go straight to the work directory, and
 * a sound step reads its inputs, joins or mixes them, converts them to mono or stereo, applies its
 * effects in order and resamples before writing. Run handles one step and turns a thrown
 * out-of-memory or other std::exception into a failed result; anything not derived from
 * std::exception propagates. RunEach makes an all-sound batch on several threads, largest inputs
 * first, holding each clip in memory, then writes the clips one by one in command order on the
 * calling thread.
 */
#include "render/builtin_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "audio/audio_decoding.h"
#include "audio/channels.h"
#include "audio/clip.h"
#include "audio/fade.h"
#include "audio/mix.h"
#include "audio/resample.h"
#include "audio/reverb.h"
#include "audio/time_text.h"
#include "audio/work_dir.h"
#include "platform/interrupt.h"
#include "platform/paths.h"

namespace tamboro {
namespace {

// Used in mismatch messages, for example "a.aiff" (44100 Hz, 1 channel); the singular appears only
// for exactly one channel.
std::string Describe(const std::string& path, const Clip& clip) {
  return "\"" + path + "\" (" + std::to_string(clip.rate()) + " Hz, " +
         std::to_string(clip.channels()) + (clip.channels() == 1 ? " channel)" : " channels)");
}

// Both times are parsed at the clip's own rate. With no length given, the length stays at the
// clip's whole frame count. On a bad time the clip is not touched and the error quotes the texts
// as given.
bool Trim(const TrimEffect& trim, Clip* clip, std::string* error) {
  int64_t start = 0;
  int64_t length = clip->frames();
  if (!ParseSeconds(trim.start.text, clip->rate(), &start) ||
      (trim.length && !ParseSeconds(trim.length->text, clip->rate(), &length))) {
    *error = "trim takes times in seconds, not \"" + trim.start.text +
             (trim.length ? "\" \"" + trim.length->text : std::string()) + "\"";
    return false;
  }
  *clip = clip->Slice(start, length);
  return true;
}

// The clip is replaced by FadedOut with a ramp of length frames ending at stop; on a bad time the
// clip stays as it was.
bool Fade(const FadeEffect& fade, Clip* clip, std::string* error) {
  int64_t stop = 0;
  int64_t length = 0;
  if (!ParseSeconds(fade.stop.text, clip->rate(), &stop) ||
      !ParseSeconds(fade.fade_out.text, clip->rate(), &length)) {
    *error = "fade takes times in seconds, not \"" + fade.stop.text + "\" \"" + fade.fade_out.text + "\"";
    return false;
  }
  // The sound tool's reading (measured): a stop of 0 means the sound's
  // end, and a fade that would begin before the first frame is skipped.
  if (stop == 0) stop = clip->frames();
  // For example, a stop of 1000 frames with a fade of 1001 becomes no fade, while a fade of
  // exactly 1000 is kept and ramps from frame 0.
  if (length > stop) length = 0;
  *clip = FadedOut(*clip, stop, length);
  return true;
}

bool Pad(const PadEffect& pad, Clip* clip, std::string* error) {
  int64_t before = 0;
  int64_t after = 0;
  if (!ParseSeconds(pad.before.text, clip->rate(), &before) ||
      !ParseSeconds(pad.after.text, clip->rate(), &after)) {
    *error = "pad takes times in seconds, not \"" + pad.before.text + "\" \"" + pad.after.text + "\"";
    return false;
  }
  // The result is built fresh as before frames of silence, then the clip, then after frames of
  // silence, all at the clip's rate and channel count.
  Clip padded = Clip::Silence(clip->rate(), clip->channels(), before);
  padded.Append(*clip);
  padded.Append(Clip::Silence(clip->rate(), clip->channels(), after));
  *clip = std::move(padded);
  return true;
}

// Refused unless the run writes two channels. The clip is first averaged to mono and then spread
// with gains (1 − d)/2 and (1 + d)/2. For example, pan −0.25 gives 0.625 and 0.375, and pan 0
// gives 0.5 to each channel.
bool Pan(const PanEffect& pan, int out_channels, Clip* clip, std::string* error) {
  if (out_channels != 2) {
    *error = "pan needs two output channels";
    return false;
  }
  // Balances outside [−1, 1] act as full left or full right, so neither gain can go negative or
  // above 1.
  const double d = std::clamp(pan.balance, -1.0, 1.0);
  Clip mono;
  if (!AverageChannels(*clip, &mono, error)) return false;
  *clip = mono.Panned(static_cast<float>((1 - d) / 2), static_cast<float>((1 + d) / 2));
  return true;
}

// The effects of one run, applied in order; the run's channel count is
// needed by pan.
class EffectApplier {
 public:
  // Holds pointers rather than copies. Each operator rewrites the shared clip, so every effect
  // sees the result of the ones before it, and error_ receives the reason for the first failure.
  EffectApplier(int out_channels, Clip* clip, std::string* error)
      : out_channels_(out_channels), clip_(clip), error_(error) {}
  bool operator()(const TrimEffect& e) { return Trim(e, clip_, error_); }
  bool operator()(const ReverseEffect&) {
    *clip_ = clip_->Reversed();
    return true;
  }
  bool operator()(const PanEffect& e) { return Pan(e, out_channels_, clip_, error_); }
  // Reverb writes into a separate clip, so a failure leaves the current clip as it was.
  bool operator()(const ReverbEffect& e) {
    Clip wet;
    if (!ApplyReverb(*clip_, e.settings, &wet, error_)) return false;
    *clip_ = std::move(wet);
    return true;
  }
  bool operator()(const FadeEffect& e) { return Fade(e, clip_, error_); }
  bool operator()(const PadEffect& e) { return Pad(e, clip_, error_); }

 private:
  int out_channels_;
  Clip* clip_;
  std::string* error_;
};

}  // namespace

// Any operation that is neither a copy nor a delete is run as a sound step.
CommandResult BuiltinRunner::Run(const Command& command) {
  // Between steps is where an interrupted run stops: nothing is half made.
  ThrowIfInterrupted();
  std::string error;
  int64_t clipped = 0;
  // Stays kFramesNotTold for copies and deletes; only a sound step sets it.
  int64_t frames = CommandResult::kFramesNotTold;
  bool ok = false;
  try {
    const Operation& op = command.operation;
    if (const auto* copy = std::get_if<CopyFile>(&op)) {
      ok = work_dir_.Copy(copy->from, copy->to, &error);
    } else if (const auto* del = std::get_if<DeleteFile>(&op)) {
      ok = work_dir_.Remove(del->path, &error);
    } else {
      ok = RunSound(std::get<SoundRun>(op), &clipped, &frames, &error);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    // OutputOf may give an empty name, and then the message says only "out of memory".
    const std::string making = OutputOf(command.operation);
    error = making.empty() ? "out of memory" : "out of memory while making \"" + making + "\"";
  } catch (const std::exception& e) {
    ok = false;
    error = e.what();
  }
  if (ok) return CommandResult::Success(clipped, frames);
  // The reason names the files involved; the line itself is for the record.
  return CommandResult::Failure(error);
}

// frames is set only after the write succeeds, so it is told only for a sound that was actually
// written.
bool BuiltinRunner::RunSound(const SoundRun& run, int64_t* clipped, int64_t* frames,
                             std::string* error) {
  Clip clip;
  if (!MakeSound(run, &clip, error)) return false;
  if (!work_dir_.WriteClip(run.output, clip, run.encoding, clipped, error, run.on_taken)) return false;
  *frames = clip.frames();
  return true;
}

// Copies, deletions or a single core send the batch to the base class's one-by-one RunEach. An
// empty list also takes that path, because all_of is true but no workers are counted.
std::vector<CommandResult> BuiltinRunner::RunEach(const std::vector<Command>& commands) {
  ThrowIfInterrupted();
  const bool all_sound = std::all_of(commands.begin(), commands.end(), [](const Command& c) {
    return std::holds_alternative<SoundRun>(c.operation);
  });
  // hardware_concurrency may return 0, hence the floor of 1; the count is also capped at the
  // number of commands. For example, 8 cores and 3 commands give 3 workers.
  const size_t workers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), commands.size());
  if (!all_sound || workers < 2) return CommandRunner::RunEach(commands);

  struct Made {
    bool ok = false;
    Clip clip;
    std::string error;
  };
  // Indexed by command position, so each result stays in its place whatever order the threads
  // finish in.
  std::vector<Made> made(commands.size());
  // The largest first, so no core is left with a long one at the end.
  std::vector<size_t> order(commands.size());
  std::vector<uint64_t> bytes(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) {
    order[i] = i;
    for (const SoundInput& in : std::get<SoundRun>(commands[i].operation).inputs) bytes[i] += RegularFileSize(in.path);
  }
  // Largest total input size first; stable_sort keeps steps of equal size in their given order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });
  // Each thread takes next++, so every position is handed to exactly one thread.
  std::atomic<size_t> next{0};
  std::exception_ptr thrown;  // an interruption, kept for the calling thread
  std::mutex thrown_lock;
  const auto work = [&] {
    for (size_t n; (n = next++) < commands.size();) {
      const size_t i = order[n];
      const SoundRun& run = std::get<SoundRun>(commands[i].operation);
      Made& m = made[i];
      try {
        m.ok = MakeSound(run, &m.clip, &m.error);
      } catch (const std::bad_alloc&) {
        m.ok = false;
        m.error = "out of memory while making \"" + run.output + "\"";
      } catch (const std::exception& e) {
        m.ok = false;
        m.error = e.what();
      } catch (...) {
        // Only the first non-standard exception is kept; the lock serialises threads that throw at
        // the same time.
        const std::lock_guard<std::mutex> hold(thrown_lock);
        if (!thrown) thrown = std::current_exception();
        next = commands.size();  // the others stop at their next step
      }
    }
  };
  {
    // The jthreads join when this block ends, and the calling thread works alongside them, so
    // every step has finished before thrown is checked.
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < workers; ++t) helpers.emplace_back(work);
    work();
  }
  // An interruption discards every clip already made, and nothing is written.
  if (thrown) std::rethrow_exception(thrown);
  std::vector<CommandResult> results;
  for (size_t i = 0; i < commands.size(); ++i) {
    // Writing happens here, one step at a time on the calling thread and in command order, so
    // writes to the work directory never overlap.
    ThrowIfInterrupted();
    if (!made[i].ok) {
      results.push_back(CommandResult::Failure(made[i].error));
      continue;
    }
    results.push_back(Write(std::get<SoundRun>(commands[i].operation), made[i].clip));
    made[i].clip = Clip();  // its sound lives on in what was written
  }
  return results;
}

// Gives a clip made ahead of time the same error handling as Run; success reports the clip's own
// frame count.
CommandResult BuiltinRunner::Write(const SoundRun& run, const Clip& clip) {
  std::string error;
  int64_t clipped = 0;
  try {
    if (work_dir_.WriteClip(run.output, clip, run.encoding, &clipped, &error, run.on_taken)) {
      return CommandResult::Success(clipped, clip.frames());
    }
  } catch (const std::bad_alloc&) {
    error = "out of memory while making \"" + run.output + "\"";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return CommandResult::Failure(error);
}

bool BuiltinRunner::MakeSound(const SoundRun& run, Clip* out, std::string* error) {
  if (run.inputs.empty()) {
    *error = "no input to read";
    return false;
  }
  std::vector<MixInput> inputs;
  // The streaming path needs exactly one input, no mix, no effects and a target rate.
  if (run.inputs.size() == 1 && !run.mix && run.effects.empty() && run.rate != 0) {
    // One file converted to the song's rate (a kit's long stereo layers):
    // read on the way into the resampler, so its decoded sound is never
    // held whole.
    const SoundInput& in = run.inputs[0];
    std::unique_ptr<FrameSource> source = work_dir_.OpenSound(in.path, error);
    if (!source) return false;
    const float factor = static_cast<float>(in.volume.value_or(1.0));
    // Streaming applies only to a source that is not held, needs a rate change, and produces
    // either mono or the source's own channel count. Any other case is decoded whole, up to
    // kLongestSoundSeconds, and goes through the general path.
    if (!source->held() && source->rate() != run.rate &&
        (run.channels == 1 || run.channels == source->channels())) {
      return ResampleSound(*source, in.path, factor, run.rate, run.channels == 1, out, error);
    }
    MixInput input;
    if (!DecodeFrames(*source, in.path, kLongestSoundSeconds, &input.clip, error)) return false;
    input.factor = factor;
    inputs.push_back(std::move(input));
  }
  // Starts after any input the first branch already decoded, so the single input is never read
  // twice.
  for (size_t i = inputs.size(); i < run.inputs.size(); ++i) {
    const SoundInput& in = run.inputs[i];
    MixInput input;
    if (!work_dir_.ReadClip(in.path, &input.clip, error)) return false;
    input.factor = static_cast<float>(in.volume.value_or(1.0));
    inputs.push_back(std::move(input));
  }
  // inputs is not empty here, because run.inputs was checked above and every input was either
  // decoded or read.
  const Clip& first = inputs[0].clip;
  for (size_t i = 1; i < inputs.size(); ++i) {
    const Clip& other = inputs[i].clip;
    // Every input must match the first in rate and channel count. For example, joining a 44100 Hz
    // mono file with a 48000 Hz stereo one fails with a message naming both.
    if (other.rate() != first.rate() || other.channels() != first.channels()) {
      *error = std::string("cannot ") + (run.mix ? "mix " : "join ") +
               Describe(run.inputs[0].path, first) + " with " + Describe(run.inputs[i].path, other);
      return false;
    }
  }

  // Counts the effects already consumed; the mixdown with reverb consumes the first one.
  size_t effect = 0;
  // Starts empty at the first input's format, so joining appends to a clip that matches every
  // input.
  Clip clip(first.rate(), first.channels());
  // Reverb is folded into the mix only when it is the first effect.
  const auto* reverb = run.effects.empty() ? nullptr : std::get_if<ReverbEffect>(&run.effects[0]);
  if (run.mix && inputs.size() > 1 && reverb) {
    // A mixdown with its reverb: summed and reverberated block by block
    // into one result, so the mix is never held twice.
    if (!MixWithReverb(inputs, reverb->settings, &clip, error)) return false;
    effect = 1;
  } else if (run.mix) {
    if (!Mix(inputs, &clip, error)) return false;
  } else {
    // Joining scales each input by its own volume and appends the inputs in order.
    for (const MixInput& in : inputs) clip.Append(in.clip.Scaled(in.factor));
  }

  if (run.channels == 1 && clip.channels() > 1) {
    // Straight into the resampler when no effect comes between: a sample
    // converted to the track's rate is not held twice.
    const bool resampled_next = effect == run.effects.size() && run.rate && run.rate != clip.rate();
    Clip mono;
    if (!(resampled_next ? ResampleMean(clip, run.rate, &mono, error) : AverageChannels(clip, &mono, error))) {
      return false;
    }
    clip = std::move(mono);
  }
  // Effects run from the first one not yet consumed; the first failure stops the step.
  EffectApplier apply(run.channels, &clip, error);
  for (; effect < run.effects.size(); ++effect) {
    if (!std::visit(apply, run.effects[effect])) return false;
  }
  // A mono clip written as stereo goes at full gain into both channels.
  if (run.channels == 2 && clip.channels() == 1) clip = clip.Panned(1, 1);
  // A rate of 0 keeps the clip's rate.
  if (run.rate && run.rate != clip.rate()) {
    Clip resampled;
    if (!Resample(clip, run.rate, &resampled, error)) return false;
    clip = std::move(resampled);
  }
  *out = std::move(clip);
  return true;
}

}  // namespace tamboro
