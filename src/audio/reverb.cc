#include "audio/reverb.h"

#include <algorithm>
#include <cmath>

#include "audio/mix.h"

namespace tamboro {
namespace {

constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[4] = {225, 341, 441, 556};
constexpr double kStereoSpread = 12;

struct Filter {
  std::vector<float> buffer;
  size_t at = 0;
  float store = 0;

  explicit Filter(size_t size) : buffer(std::max<size_t>(size, 1), 0.0f) {}
  void Advance() {
    if (++at == buffer.size()) at = 0;
  }
};

}  // namespace

struct Reverb::Bank {
  std::vector<Filter> combs;
  std::vector<Filter> allpasses;

  Bank(double rate, double scale, double offset) {
    const double r = rate / 44100.0;
    for (int len : kCombLengths) {
      combs.emplace_back(static_cast<size_t>(scale * r * (len + kStereoSpread * offset) + .5));
      offset = -offset;
    }
    for (int len : kAllpassLengths) {
      allpasses.emplace_back(static_cast<size_t>(r * (len + kStereoSpread * offset) + .5));
      offset = -offset;
    }
  }

  float Step(float in, float feedback, float damping) {
    float out = 0;
    // Summed from the last comb to the first, as the sound tool does, so
    // the float rounding matches.
    for (int i = 7; i >= 0; --i) {
      Filter& f = combs[i];
      const float o = f.buffer[f.at];
      f.store = o + (f.store - o) * damping;
      f.buffer[f.at] = in + f.store * feedback;
      f.Advance();
      out += o;
    }
    for (int i = 3; i >= 0; --i) {
      Filter& f = allpasses[i];
      const float o = f.buffer[f.at];
      f.buffer[f.at] = out + o * .5f;
      f.Advance();
      out = o - out;
    }
    return out;
  }
};

Reverb::Reverb(const ReverbSettings& s, int rate, int channels) : channels_(channels) {
  const double scale = s.room_scale / 100 * .9 + .1;
  const double depth = s.stereo_depth / 100;
  const double a = -1 / std::log(1 - .3);
  const double b = 100 / (std::log(1 - .98) * a + 1);
  feedback_ = static_cast<float>(1 - std::exp((s.reverberance - b) / (a * b)));
  damping_ = static_cast<float>(s.hf_damping / 100 * .3 + .2);
  gain_ = static_cast<float>(.015);
  two_banks_ = depth > 0 && channels <= 2;
  for (int c = 0; c < channels; ++c) {
    banks_.push_back(std::make_unique<Bank>(rate, scale, 0.0));
    if (two_banks_) banks_.push_back(std::make_unique<Bank>(rate, scale, depth));
  }
}

Reverb::~Reverb() = default;

void Reverb::Process(float* frames, size_t n) {
  const int per = two_banks_ ? 2 : 1;
  for (size_t i = 0; i < n; ++i) {
    float* frame = frames + i * channels_;
    float wet[2][2] = {{0, 0}, {0, 0}};  // [input channel][wet signal], two banks
    for (int c = 0; c < channels_; ++c) {
      const float dry = frame[c];
      for (int w = 0; w < per; ++w) {
        const float v = banks_[c * per + w]->Step(dry, feedback_, damping_) * gain_;
        if (two_banks_) wet[c][w] = v;
        else frame[c] = dry + v;
      }
    }
    if (!two_banks_) continue;
    if (channels_ == 1) {
      // The sound tool makes two channels of a mono input and averages them
      // back into the one-channel output.
      const float dry = frame[0];
      const float left = dry + wet[0][0];
      const float right = dry + wet[0][1];
      frame[0] = (left + right) * .5f;
    } else {
      for (int w = 0; w < 2; ++w) {
        frame[w] = static_cast<float>(frame[w] + .5 * (wet[0][w] + wet[1][w]));
      }
    }
  }
}

namespace {

// The reverberated sound, made as it is read. The filters run from the
// start: a read in order continues them, a read out of order starts them
// again from the beginning, so every read gives the same frames.
class ReverbSource : public SoundSource {
 public:
  ReverbSource(Clip dry, const ReverbSettings& settings)
      : dry_(std::move(dry)), settings_(settings), cost_(dry_.read_cost(kMaxReadCost) + 1) {}

  int channels() const override { return dry_.channels(); }
  int64_t frames() const override { return dry_.frames(); }
  int64_t read_cost(int64_t, int64_t, int64_t) const override { return cost_; }

  void Render(int64_t start, int64_t n, float* out) const override {
    if (!reverb_ || start < next_) {
      reverb_ = std::make_unique<Reverb>(settings_, dry_.rate(), dry_.channels());
      next_ = 0;
    }
    if (next_ < start) {
      std::vector<float> skipped(static_cast<size_t>(kRenderFrames * dry_.channels()));
      while (next_ < start) {
        const int64_t m = std::min(kRenderFrames, start - next_);
        dry_.Render(next_, m, skipped.data());
        reverb_->Process(skipped.data(), static_cast<size_t>(m));
        next_ += m;
      }
    }
    dry_.Render(start, n, out);
    reverb_->Process(out, static_cast<size_t>(n));
    next_ = start + n;
  }

 private:
  Clip dry_;
  ReverbSettings settings_;
  int64_t cost_;
  // The filters' state and the frame they stand at: a cache of the reads
  // so far, which changes no frame a read gives.
  mutable std::unique_ptr<Reverb> reverb_;
  mutable int64_t next_ = 0;
};

}  // namespace

bool ApplyReverb(const Clip& clip, const ReverbSettings& settings, Clip* out, std::string* /*error*/) {
  *out = Clip::FromSound(std::make_shared<ReverbSource>(clip, settings), clip.rate());
  return true;
}

bool MixWithReverb(const std::vector<MixInput>& inputs, const ReverbSettings& settings, Clip* out,
                   std::string* error) {
  Clip dry;
  return Mix(inputs, &dry, error) && ApplyReverb(dry, settings, out, error);
}

}  // namespace tamboro
