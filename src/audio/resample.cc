#include "audio/resample.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/audio_decoding.h"
#include "audio/channels.h"
#include "audio/mix.h"
#include "audio/sound_builder.h"
#include "audio/soxr_functions.h"

namespace tamboro {

namespace {

// The clip at `rate`, its frames averaged to one channel first when `mean`.
bool ResampleFrames(const Clip& clip, int rate, bool mean, Clip* out, std::string* error) {
  if (rate <= 0 || clip.rate() <= 0) {
    *error = "cannot resample to or from a rate of 0";
    return false;
  }
  // No sound file is sampled this slowly; a header that claims it would turn
  // a few bytes into minutes of audio and gigabytes of resampler buffers.
  constexpr int kMinSourceRate = 1000;
  if (clip.rate() < kMinSourceRate) {
    *error = "its rate of " + std::to_string(clip.rate()) + " Hz is below " +
             std::to_string(kMinSourceRate) + " Hz, too low for a sound";
    return false;
  }
  const int in_channels = clip.channels();
  const int channels = mean ? 1 : in_channels;
  const double ratio = static_cast<double>(rate) / clip.rate();
  // Exactly the length the rate change gives; the resampler's end may run
  // a frame over.
  const int64_t frames = std::llround(static_cast<double>(clip.frames()) * ratio);
  if (frames > kLongestSoundSeconds * rate) {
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
      lib->create(clip.rate(), rate, channels, &err, &io, &quality, nullptr), lib->destroy);
  if (err || !soxr) {
    *error = std::string("resampler: ") + (err ? err : "cannot start");
    return false;
  }

  SoundBuilder built(rate, channels);
  built.Expect(frames);
  std::vector<float> in(static_cast<size_t>(kRenderFrames * in_channels));
  const size_t out_room = static_cast<size_t>(kRenderFrames * ratio) + 64;
  std::vector<float> buf(out_room * channels);
  int64_t at = 0;
  bool flushing = false;
  while (built.frames() < frames) {
    size_t n = 0;
    if (at < clip.frames()) {
      n = static_cast<size_t>(std::min(kRenderFrames, clip.frames() - at));
      clip.Render(at, static_cast<int64_t>(n), in.data());
      if (mean) AverageFrames(in.data(), static_cast<int64_t>(n), in_channels, in.data());
      at += static_cast<int64_t>(n);
    } else {
      flushing = true;
    }
    // Feed the block (or the end mark) and take everything it gives.
    size_t fed = 0;
    bool drained = false;
    do {
      size_t used = 0;
      size_t made = 0;
      err = lib->process(soxr.get(), flushing ? nullptr : in.data() + fed * channels, n - fed,
                         &used, buf.data(), out_room, &made);
      if (err) {
        *error = std::string("resampler: ") + err;
        return false;
      }
      fed += used;
      built.Append(buf.data(), std::min(static_cast<int64_t>(made), frames - built.frames()));
      if (flushing && made == 0) drained = true;
    } while (!drained && built.frames() < frames && (flushing || fed < n));
    if (drained) break;
  }
  if (built.frames() < frames) {
    const std::vector<float> silence(static_cast<size_t>((frames - built.frames()) * channels), 0.0f);
    built.Append(silence.data(), frames - built.frames());
  }
  *out = built.Finish();
  return true;
}

}  // namespace

bool Resample(const Clip& clip, int rate, Clip* out, std::string* error) {
  if (clip.rate() == rate) {
    *out = clip;
    return true;
  }
  return ResampleFrames(clip, rate, false, out, error);
}

bool ResampleMean(const Clip& clip, int rate, Clip* out, std::string* error) {
  if (clip.channels() == 1 || clip.rate() == rate || AveragesAsPieces(clip)) {
    Clip mono;
    return AverageChannels(clip, &mono, error) && Resample(mono, rate, out, error);
  }
  return ResampleFrames(clip, rate, true, out, error);
}

}  // namespace tamboro
