/*
 * Builds 16-bit test sounds, serializes them to WAV bytes by hand, and writes, reads and compares
 * them through libsndfile via OpenSoundFile. Samples are interleaved, so frame i of channel c is
 * at index i * channels + c throughout.
 */
#include "support/sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace tamboro::testing {

Pcm16 TestSignal(int rate, int channels, int64_t frames, uint32_t seed, double amplitude) {
  Pcm16 s{rate, channels, {}};
  s.samples.resize(static_cast<size_t>(frames * channels));
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-1, 1);
  // The seed also picks the tones: seed 7 gives 67 Hz and 707 Hz.
  const double f1 = 60 + seed % 200;
  const double f2 = 700 + seed % 900;
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The tones fade by e^(-6t), to about 0.0025 after one second, while the noise stays at 0.15;
    // channel c shifts the low tone's phase by c radians.
    const double env = std::exp(-t * 6);
    for (int c = 0; c < channels; ++c) {
      const double v = env * (0.6 * std::sin(2 * std::numbers::pi * f1 * t + c) +
                              0.25 * std::sin(2 * std::numbers::pi * f2 * t)) +
                       0.15 * noise(rng);
      // With |v| at most 1.0 and the default amplitude 0.4, samples stay within about ±13107.
      s.samples[static_cast<size_t>(i * channels + c)] = static_cast<int16_t>(std::lround(v * amplitude * 32767));
    }
  }
  return s;
}

Pcm16 DecayingClick() {
  const int frames = 2205;
  Pcm16 s;
  s.samples.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    // 2205 frames at the default 44100 Hz is 50 ms; the 50-sample period is 882 Hz, falling
    // linearly from 12000 toward 0.
    s.samples.push_back(static_cast<int16_t>((i % 50 < 25 ? 12000 : -12000) * (frames - i) / frames));
  }
  return s;
}

std::string WavBytes(const Pcm16& sound) {
  std::string wav;
  const auto put = [&wav](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const uint32_t data = static_cast<uint32_t>(sound.samples.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(sound.channels);
  wav += "RIFF";
  // 36 + data counts everything after this field: "WAVE", the 24-byte fmt chunk and the 8-byte
  // data header.
  put(36 + data, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(static_cast<uint32_t>(sound.rate), 4);
  // Byte rate, then block align: 44100 Hz stereo gives 176400 bytes per second and 4 bytes per
  // frame.
  put(static_cast<uint32_t>(sound.rate) * 2 * channels, 4);
  put(2 * channels, 2);
  put(16, 2);
  wav += "data";
  put(data, 4);
  for (int16_t v : sound.samples) put(static_cast<uint16_t>(v), 2);
  return wav;
}

bool WritePcm16(const std::string& path, const Pcm16& sound) {
  SF_INFO info{};
  info.samplerate = sound.rate;
  info.channels = sound.channels;
  // Any path not ending in ".wav" is written as AIFF.
  const bool wav = path.size() >= 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  info.format = (wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF) | SF_FORMAT_PCM_16;
  SNDFILE* f = OpenSoundFile(path, SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t n = sf_writef_short(f, sound.samples.data(), sound.frames());
  sf_close(f);
  return n == sound.frames();
}

Pcm16 ReadPcm16(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = OpenSoundFile(path, SFM_READ, &info);
  if (!f) return Pcm16{0, 0, {}};
  Pcm16 s{info.samplerate, info.channels, {}};
  s.samples.resize(static_cast<size_t>(info.frames * info.channels));
  // Shrinks to the frames actually read, so a short file yields a shorter sound instead of
  // trailing zeros.
  s.samples.resize(static_cast<size_t>(sf_readf_short(f, s.samples.data(), info.frames) * info.channels));
  sf_close(f);
  return s;
}

int MaxDifference(const Pcm16& a, const Pcm16& b) {
  if (a.rate != b.rate || a.channels != b.channels || a.samples.size() != b.samples.size()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    worst = std::max(worst, std::abs(int{a.samples[i]} - int{b.samples[i]}));
  }
  return worst;
}

}  // namespace tamboro::testing
