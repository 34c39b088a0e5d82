// Fuzzes the reading of a sample file as the canvas stage prepares it:
// decoded from its bytes, its channels averaged to one, resampled to 44100
// Hz. A sample is named by the pattern, so it is as untrusted as the
// pattern itself; whatever it holds must end in a mono 44100 Hz clip or a
// reason naming it. Converted as it is read, it must give the same frames
// (bit for bit: values past a float's range may come out as NaN, in both)
// or be refused alike.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_decoding.h"
#include "audio/channels.h"
#include "audio/resample.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  using namespace tamboro::fuzz;
  const std::string name = "Samples\\fuzz.wav";
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  Clip decoded;
  std::string error;
  if (!DecodeAudioBytes(bytes, name, &decoded, &error)) {
    if (error.find(name) == std::string::npos) Fail("decoding error does not name the sample: " + error);
    return 0;
  }
  Clip mono;
  if (!AverageChannels(decoded, &mono, &error)) return 0;
  if (mono.channels() != 1 || mono.frames() != decoded.frames()) Fail("averaging changed more than channels");
  Clip ready;
  const bool resampled = Resample(mono, 44100, &ready, &error);
  if (resampled && (ready.rate() != 44100 || ready.channels() != 1)) Fail("not mono 44100 Hz after conversion");

  std::unique_ptr<FrameSource> source = OpenAudioBytes(bytes, name, &error);
  if (!source) Fail("decoded whole but cannot be opened: " + error);
  Clip streamed;
  if (ResampleSound(*source, name, 1.0f, 44100, true, &streamed, &error) != resampled) {
    Fail("converted as it is read, the sample is " + std::string(resampled ? "refused: " + error : "taken"));
  }
  if (!resampled) return 0;
  std::vector<float> want(static_cast<size_t>(ready.frames()));
  std::vector<float> got(static_cast<size_t>(streamed.frames()));
  ready.Render(0, ready.frames(), want.data());
  streamed.Render(0, streamed.frames(), got.data());
  if (streamed.channels() != 1 || streamed.rate() != 44100 || got.size() != want.size() ||
      (!got.empty() && std::memcmp(got.data(), want.data(), got.size() * sizeof(float)) != 0)) {
    Fail("converted as it is read, the sample has other frames");
  }
  return 0;
}
