#include "audio/fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tamboro {
namespace {

std::vector<float> Render(const Clip& c) {
  std::vector<float> out(static_cast<size_t>(c.frames() * c.channels()));
  c.Render(0, c.frames(), out.data());
  return out;
}

BlockRef Ramp(int channels, int64_t frames, float step) {
  std::vector<float> s(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = step * static_cast<float>(i % 97) - .3f;
  return std::make_shared<SampleBlock>(channels, std::move(s));
}

// A clip of many kinds of piece: a block at a gain, silence, the block
// backwards, and a stretch of it again.
Clip Patchwork(int channels) {
  const BlockRef block = Ramp(channels, 300, .005f);
  Clip clip = Clip::FromBlock(block, 44100).Scaled(.5f);
  clip.Append(Clip::Silence(44100, channels, 120));
  clip.Append(Clip::FromBlock(block, 44100).Reversed());
  clip.Append(Clip::FromBlock(block, 44100).Slice(40, 200).Scaled(-.8f));
  return clip;  // 920 frames
}

// The fade worked out on plain samples: cut or padded to the stop, frame
// i at (stop - i) / fade from stop - fade on.
std::vector<float> Expected(const std::vector<float>& plain, int channels, int64_t stop, int64_t fade) {
  std::vector<float> out(static_cast<size_t>(stop * channels), 0.0f);
  const int64_t have = static_cast<int64_t>(plain.size()) / channels;
  for (int64_t i = 0; i < std::min(stop, have); ++i) {
    const double gain = i < stop - fade ? 1.0 : static_cast<double>(stop - i) / static_cast<double>(fade);
    for (int c = 0; c < channels; ++c) {
      const auto at = static_cast<size_t>(i * channels + c);
      out[at] = static_cast<float>(plain[at] * gain);
    }
  }
  return out;
}

TEST(FadeTest, RampsTheLastFramesBeforeTheStop) {
  const struct {
    const char* name;
    int64_t stop;
    int64_t fade;
  } cases[] = {
      {"inside", 500, 100},           {"over the silence", 450, 60},  {"over the reversed block", 700, 250},
      {"at the end", 920, 220},       {"past the end", 1000, 300},    {"ramp begins past the end", 1300, 200},
      {"ramp as long as the stop", 400, 400}, {"ramp longer than the stop", 400, 640},
      {"no ramp", 333, 0},            {"stop at 0", 0, 10},           {"one-frame ramp", 10, 1},
  };
  for (int channels : {1, 2}) {
    const Clip clip = Patchwork(channels);
    ASSERT_EQ(clip.frames(), 920);
    const std::vector<float> plain = Render(clip);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", channels " + std::to_string(channels));
      const Clip faded = FadedOut(clip, c.stop, c.fade);
      EXPECT_EQ(faded.channels(), channels);
      EXPECT_EQ(faded.rate(), 44100);
      ASSERT_EQ(faded.frames(), c.stop);
      const std::vector<float> got = Render(faded);
      const std::vector<float> want = Expected(plain, channels, c.stop, c.fade);
      for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6f) << "at sample " << i;
    }
  }
}

// A choke on a long track makes new samples only for the ramp; the rest
// stays the track's own pieces, and silence stays silence.
TEST(FadeTest, MakesOnlyTheRampAnew) {
  constexpr int64_t kMinute = 44100 * 60;
  const BlockRef hit = Ramp(2, 44100, .001f);
  Clip track = Clip::Silence(44100, 2, kMinute);
  track.Append(Clip::FromBlock(hit, 44100).Scaled(.7f));
  track.Append(Clip::Silence(44100, 2, kMinute));
  std::set<const SoundSource*> own;
  for (const Piece& p : track.Pieces()) own.insert(p.sound.get());

  const int64_t stop = kMinute + 30000;
  const Clip faded = FadedOut(track, stop, 220);
  ASSERT_EQ(faded.frames(), stop);
  int64_t made = 0;
  for (const Piece& p : faded.Pieces()) {
    if (p.sounds() && !own.count(p.sound.get())) made += p.length;
  }
  EXPECT_EQ(made, 220);

  // A ramp over silence makes nothing.
  const Clip quiet = FadedOut(track, kMinute / 2, 44100);
  for (const Piece& p : quiet.Pieces()) EXPECT_FALSE(p.sounds());
  EXPECT_EQ(quiet.frames(), kMinute / 2);
}

}  // namespace
}  // namespace tamboro
