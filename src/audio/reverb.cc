#include "audio/reverb.h"

#include <algorithm>
#include <cmath>

#include "audio/mix.h"

namespace tamboro {
namespace {

constexpr int kCombs = 8;
constexpr int kAllpasses = 4;
constexpr int kCombLengths[kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[kAllpasses] = {225, 341, 441, 556};
constexpr double kStereoSpread = 12;
// The rate the delay lengths above are counted at; other rates scale them.
constexpr double kTuningRate = 44100;

// Frames the filters take at a time: their working set stays in the
// first-level cache.
constexpr size_t kBlockFrames = 256;

struct Filter {
  std::vector<float> buffer;
  size_t at = 0;
  float store = 0;

  explicit Filter(size_t size) : buffer(std::max<size_t>(size, 1), 0.0f) {}
  size_t room() const { return buffer.size() - at; }  // frames before the buffer wraps
  void Advance(size_t n) {
    at += n;
    if (at == buffer.size()) at = 0;
  }
};

}  // namespace

// One bank: 8 damped feedback combs side by side, then 4 allpasses in
// series. Each filter is run over a whole block at a time (the same
// arithmetic, in the same order per frame, as frame by frame): the eight
// combs' feedback chains share one loop, so they run side by side instead of
// one after another, and the sums and the allpasses, which feed nothing
// back within a block, are plain loops the compiler vectorises.
struct Reverb::Bank {
  std::vector<Filter> combs;
  std::vector<Filter> allpasses;

  Bank(double rate, double scale, double offset) {
    const double r = rate / kTuningRate;
    for (int i = 0; i < kCombs; ++i) {
      combs.emplace_back(static_cast<size_t>(scale * r * (kCombLengths[i] + kStereoSpread * offset) + .5));
      offset = -offset;
    }
    for (int i = 0; i < kAllpasses; ++i) {
      allpasses.emplace_back(static_cast<size_t>(r * (kAllpassLengths[i] + kStereoSpread * offset) + .5));
      offset = -offset;
    }
  }

  // out[j] = the bank's output for input in[j], j < n <= kBlockFrames.
  void Process(const float* in, size_t n, float feedback, float damping, float* out) {
    float taps[kCombs][kBlockFrames];
    for (size_t done = 0; done < n;) {
      size_t m = n - done;
      for (const Filter& f : combs) m = std::min(m, f.room());
      float* b[kCombs];
      float s[kCombs];
      for (int i = 0; i < kCombs; ++i) {
        b[i] = combs[i].buffer.data() + combs[i].at;
        s[i] = combs[i].store;
      }
      for (size_t j = 0; j < m; ++j) {
        const float x = in[done + j];
#pragma GCC unroll 8
        for (int i = 0; i < kCombs; ++i) {
          const float o = b[i][j];
          s[i] = o + (s[i] - o) * damping;
          b[i][j] = x + s[i] * feedback;
          taps[i][done + j] = o;
        }
      }
      for (int i = 0; i < kCombs; ++i) {
        combs[i].store = s[i];
        combs[i].Advance(m);
      }
      done += m;
    }
    // Summed from the last comb to the first, as the sound tool does, so
    // the float rounding matches.
    // Comb by comb over the block: no chain of additions within a frame.
    std::fill(out, out + n, 0.0f);
    for (int i = kCombs - 1; i >= 0; --i) {
      for (size_t j = 0; j < n; ++j) out[j] += taps[i][j];
    }
    for (int i = kAllpasses - 1; i >= 0; --i) {
      Filter& f = allpasses[i];
      for (size_t done = 0; done < n;) {
        const size_t m = std::min(n - done, f.room());
        float* __restrict b = f.buffer.data() + f.at;
        float* __restrict o = out + done;
        for (size_t j = 0; j < m; ++j) {
          const float v = b[j];
          b[j] = o[j] + v * .5f;
          o[j] = v - o[j];
        }
        f.Advance(m);
        done += m;
      }
    }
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
  float dry[kBlockFrames];
  float wet[2][2][kBlockFrames];  // [input channel][wet signal], two banks
  for (size_t at = 0; at < n; at += kBlockFrames) {
    const size_t m = std::min(kBlockFrames, n - at);
    float* block = frames + at * channels_;
    for (int c = 0; c < channels_; ++c) {
      for (size_t j = 0; j < m; ++j) dry[j] = block[j * channels_ + c];
      for (int w = 0; w < per; ++w) {
        float* v = two_banks_ ? wet[c][w] : wet[0][0];
        banks_[c * per + w]->Process(dry, m, feedback_, damping_, v);
        for (size_t j = 0; j < m; ++j) v[j] *= gain_;
      }
      if (!two_banks_) {
        for (size_t j = 0; j < m; ++j) block[j * channels_ + c] = dry[j] + wet[0][0][j];
      }
    }
    if (!two_banks_) continue;
    if (channels_ == 1) {
      // The sound tool makes two channels of a mono input and averages them
      // back into the one-channel output.
      for (size_t j = 0; j < m; ++j) {
        const float d = block[j];
        block[j] = ((d + wet[0][0][j]) + (d + wet[0][1][j])) * .5f;
      }
    } else {
      for (size_t j = 0; j < m; ++j) {
        for (int w = 0; w < 2; ++w) {
          float& f = block[j * 2 + w];
          f = static_cast<float>(f + .5 * (wet[0][w][j] + wet[1][w][j]));
        }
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
