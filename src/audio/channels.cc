/*
 * Averages a clip's channels into one. A mono clip is copied as it is. A stereo clip whose pieces
 * all play mono sounds stays a piece table with each piece's two gains averaged. Any other clip is
 * rendered kRenderFrames at a time, averaged and appended to a SoundBuilder.
 */
#include "audio/channels.h"

#include <algorithm>

#include "audio/mix.h"
#include "audio/sound_builder.h"

namespace tamboro {

bool AveragesAsPieces(const Clip& clip) {
  if (clip.channels() != 2) return false;
  const std::vector<Piece> pieces = clip.Pieces();
  return std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.sound_channels() == 1; });
}

void AverageFrames(const float* frames, int64_t n, int channels, float* mono) {
  const float scale = 1.0f / channels;
  for (int64_t i = 0; i < n; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += frames[i * channels + c];
    mono[i] = sum * scale;
  }
}

bool AverageChannels(const Clip& clip, Clip* out, std::string* /*error*/) {
  const int channels = clip.channels();
  if (channels == 1) {
    *out = clip;
    return true;
  }
  if (AveragesAsPieces(clip)) {
    std::vector<Piece> pieces = clip.Pieces();
    for (Piece& p : pieces) {
      // Both channels play the same mono samples, so their mean is one gain: 0.8 and 0.2 give 0.5.
      const float g = (p.gain[0] + p.gain[1]) / 2;
      p.gain[0] = p.gain[1] = g;
    }
    *out = Clip::FromPieces(clip.rate(), 1, pieces);
    return true;
  }
  SoundBuilder built(clip.rate(), 1);
  built.Expect(clip.frames());
  std::vector<float> buf(static_cast<size_t>(kRenderFrames * channels));
  for (int64_t at = 0; at < clip.frames(); at += kRenderFrames) {
    const int64_t n = std::min(kRenderFrames, clip.frames() - at);
    clip.Render(at, n, buf.data());
    // In place works: frame i's mean reads buf[i*channels] onward, at or past buf[i].
    AverageFrames(buf.data(), n, channels, buf.data());
    built.Append(buf.data(), n);
  }
  *out = built.Finish();
  return true;
}

}  // namespace tamboro
