#include "audio/resample.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "audio/audio_decoding.h"
#include "audio/channels.h"
#include "audio/clip_source.h"
#include "audio/mix.h"
#include "audio/sound_builder.h"
#include "audio/soxr_functions.h"

namespace tamboro {

namespace {

// No sound file is sampled this slowly; a header that claims it would turn
// a few bytes into minutes of audio and gigabytes of resampler buffers.
constexpr int kMinSourceRate = 1000;

// Fills up to n interleaved frames of the sound being converted, fewer only
// at its end; false with a whole message.
using Fill = std::function<bool(float* out, int64_t n, int64_t* got, std::string* error)>;

// The sound `fill` gives (in_rate, in_channels; `claimed` frames, which the
// sound may turn out not to have) at `rate`, its frames averaged to one
// channel first when `mean`: exactly as long as the rate change makes the
// frames read.
bool ResampleFrames(int in_rate, int in_channels, int64_t claimed, const Fill& fill, int rate, bool mean, Clip* out,
                    std::string* error) {
  if (rate <= 0 || in_rate <= 0) {
    *error = "cannot resample to or from a rate of 0";
    return false;
  }
  if (in_rate < kMinSourceRate) {
    *error = "its rate of " + std::to_string(in_rate) + " Hz is below " + std::to_string(kMinSourceRate) +
             " Hz, too low for a sound";
    return false;
  }
  const int channels = mean ? 1 : in_channels;
  const double ratio = static_cast<double>(rate) / in_rate;
  const int64_t longest = kLongestSoundSeconds * rate;
  const auto converted = [&](int64_t in_frames) { return std::llround(static_cast<double>(in_frames) * ratio); };
  if (converted(claimed) > longest) {
    *error = "the resampled sound would be longer than any song can play";
    return false;
  }

  std::string why;
  const SoxrFunctions* lib = Soxr(&why);
  if (lib == nullptr) {
    *error = "resampler: " + why;
    return false;
  }
  soxr_error_t err = nullptr;
  const soxr_io_spec_t io = lib->io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = lib->quality_spec(SOXR_HQ, 0);
  std::unique_ptr<soxr, void (*)(soxr_t)> soxr(
      lib->create(in_rate, rate, channels, &err, &io, &quality, nullptr), lib->destroy);
  if (err || !soxr) {
    *error = std::string("resampler: ") + (err ? err : "cannot start");
    return false;
  }

  // The sound is held up to the length the claim gives (its blocks made
  // to measure); what the resampler's end runs over waits aside, joined on
  // only if the sound proves longer than claimed.
  SoundBuilder built(rate, channels);
  built.Expect(converted(claimed));
  std::vector<float> over;
  int64_t held_up_to = converted(claimed);
  const auto take = [&](const float* frames, int64_t made) {
    const int64_t fits = std::clamp<int64_t>(held_up_to - built.frames(), 0, made);
    built.Append(frames, fits);
    over.insert(over.end(), frames + fits * channels, frames + made * channels);
  };
  const auto hold_up_to = [&](int64_t frames) {
    if (frames <= held_up_to) return;
    held_up_to = frames;
    std::vector<float> waiting;
    waiting.swap(over);
    take(waiting.data(), static_cast<int64_t>(waiting.size()) / channels);
  };

  std::vector<float> in(static_cast<size_t>(kRenderFrames * in_channels));
  const size_t out_room = static_cast<size_t>(kRenderFrames * ratio) + 64;
  std::vector<float> buf(out_room * channels);
  int64_t read = 0;
  bool flushing = false;
  while (true) {
    int64_t n = 0;
    if (!flushing) {
      if (!fill(in.data(), kRenderFrames, &n, error)) return false;
      if (n > 0) {
        if (mean) AverageFrames(in.data(), n, in_channels, in.data());
        read += n;
        hold_up_to(converted(read));
      } else {
        flushing = true;
      }
    }
    // Feed the block (or the end mark) and take everything it gives.
    size_t fed = 0;
    bool drained = false;
    do {
      size_t used = 0;
      size_t made = 0;
      err = lib->process(soxr.get(), flushing ? nullptr : in.data() + fed * channels, static_cast<size_t>(n) - fed,
                         &used, buf.data(), out_room, &made);
      if (err) {
        *error = std::string("resampler: ") + err;
        return false;
      }
      fed += used;
      take(buf.data(), static_cast<int64_t>(made));
      if (flushing && made == 0) drained = true;
    } while (!drained && (flushing || fed < static_cast<size_t>(n)));
    if (drained) break;
  }
  // Exactly the length the rate change gives: the resampler's end may run
  // a frame over or stop a frame short.
  const int64_t frames = converted(read);
  if (built.frames() < frames) {
    const std::vector<float> silence(static_cast<size_t>((frames - built.frames()) * channels), 0.0f);
    built.Append(silence.data(), frames - built.frames());
  }
  *out = built.Finish();
  if (out->frames() > frames) *out = out->Slice(0, frames);
  return true;
}

bool ResampleClip(const Clip& clip, int rate, bool mean, Clip* out, std::string* error) {
  ClipSource source(clip);
  const Fill fill = [&](float* frames, int64_t n, int64_t* got, std::string* why) {
    return source.Read(frames, n, got, why);
  };
  return ResampleFrames(clip.rate(), clip.channels(), clip.frames(), fill, rate, mean, out, error);
}

}  // namespace

bool Resample(const Clip& clip, int rate, Clip* out, std::string* error) {
  if (clip.rate() == rate) {
    *out = clip;
    return true;
  }
  return ResampleClip(clip, rate, false, out, error);
}

bool ResampleMean(const Clip& clip, int rate, Clip* out, std::string* error) {
  if (clip.channels() == 1 || clip.rate() == rate || AveragesAsPieces(clip)) {
    Clip mono;
    return AverageChannels(clip, &mono, error) && Resample(mono, rate, out, error);
  }
  return ResampleClip(clip, rate, true, out, error);
}

bool ResampleSound(FrameSource& source, const std::string& name, float factor, int rate, bool mean, Clip* out,
                   std::string* error) {
  if (source.rate() == rate || source.rate() < kMinSourceRate) {
    // Nothing to convert, or a rate no sound has, refused once the file is
    // read as any file is: the sound is read whole.
    Clip clip;
    if (!DecodeFrames(source, name, kLongestSoundSeconds, &clip, error)) return false;
    clip = clip.Scaled(factor);
    return mean ? ResampleMean(clip, rate, out, error) : Resample(clip, rate, out, error);
  }
  SoundReader reader(source, name, kLongestSoundSeconds);
  if (!reader.Usable(error)) return false;
  const int channels = source.channels();
  const Fill fill = [&](float* frames, int64_t n, int64_t* got, std::string* why) {
    if (!reader.Read(frames, n, got, why)) return false;
    // The factor as a scaled clip applies it: to each value, before the mean.
    if (factor != 1.0f) {
      for (int64_t i = 0; i < *got * channels; ++i) frames[i] *= factor;
    }
    return true;
  };
  // The header's word, any number: past the longest sound the reader
  // refuses, it is no claim to refuse the file for.
  const int64_t claimed = std::clamp<int64_t>(source.frames_hint(), 0, kLongestSoundSeconds * source.rate() - 1);
  return ResampleFrames(source.rate(), channels, claimed, fill, rate, mean && channels > 1, out, error);
}

}  // namespace tamboro
