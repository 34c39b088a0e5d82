#include "audio/lazy_sum.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tamboro {
namespace {

// A sum renders by adding its parts into silence.
void RenderBySumming(const SoundSource& sum, int64_t start, int64_t n, float* out) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(n * sum.channels()));
  const float unit[2] = {1, 1};
  sum.RenderAdd(start, n, sum.channels(), unit, out);
}

// What every sum of pieces shares: the teardown of chains of sums.
class SumBase : public SoundSource {
 public:
  // Hands over the sounds of its parts that no one else holds.
  virtual void Release(std::vector<SourceRef>* doomed) = 0;

 protected:
  // Hits placed over older hits make a chain of sums, each over a window
  // of the one before, as long as the track: it is let go of link by link,
  // not by a recursion as deep as the chain.
  void TearDown() {
    std::vector<SourceRef> doomed;
    Release(&doomed);
    while (!doomed.empty()) {
      SourceRef last = std::move(doomed.back());
      doomed.pop_back();
      if (last.use_count() == 1) {
        // Its only holder is here, so it may be emptied before it goes.
        if (auto* sum = dynamic_cast<const SumBase*>(last.get())) const_cast<SumBase*>(sum)->Release(&doomed);
      }
    }
  }
};

// Up to N parts inside the sum itself: a hit over a track sums two pieces,
// and one allocation less per hit is memory the track keeps.
template <size_t N>
struct FewParts {
  std::array<SumPart, N> items;
  size_t size = 0;
  SumPart* begin() { return items.data(); }
  SumPart* end() { return items.data() + size; }
  const SumPart* begin() const { return items.data(); }
  const SumPart* end() const { return items.data() + size; }
};

template <class Parts>
class PieceSum final : public SumBase {
 public:
  PieceSum(Parts parts, int channels, int64_t frames)
      : parts_(std::move(parts)), channels_(channels), frames_(frames) {}
  PieceSum(const PieceSum&) = delete;
  PieceSum& operator=(const PieceSum&) = delete;
  ~PieceSum() override { TearDown(); }

  int channels() const override { return channels_; }
  int64_t frames() const override { return frames_; }

  void Render(int64_t start, int64_t n, float* out) const override { RenderBySumming(*this, start, n, out); }

  void RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2],
                 float* out) const override {
    const int64_t end = start + n;
    for (const SumPart& part : parts_) {
      const int64_t s = std::max(start, part.at);
      const int64_t e = std::min(end, part.at + part.piece.length);
      if (s < e) RenderPieceAdd(part.piece, s - part.at, e - s, out_channels, gain, out + (s - start) * out_channels);
    }
  }

  // Only the stretch read counts: a sum over the window of an older sum
  // costs what that window does, which shrinks as hits stop ringing.
  int64_t read_cost(int64_t from, int64_t to, int64_t budget) const override {
    int64_t cost = 1;
    for (const SumPart& part : parts_) {
      const Piece& p = part.piece;
      const int64_t s = std::max(from, part.at) - part.at;  // within the piece, as played
      const int64_t e = std::min(to, part.at + p.length) - part.at;
      if (s >= e || !p.sound) continue;
      const int64_t first = p.reversed ? p.offset + p.length - e : p.offset + s;
      cost += p.sound->read_cost(first, first + (e - s), budget - cost);
      if (cost > budget) break;
    }
    return cost;
  }

  void Release(std::vector<SourceRef>* doomed) override {
    for (SumPart& part : parts_) {
      if (part.piece.sound.use_count() == 1) doomed->push_back(std::move(part.piece.sound));
    }
  }

 private:
  Parts parts_;
  int channels_;
  int64_t frames_;
};

class ClipSum : public SoundSource {
 public:
  ClipSum(std::vector<MixInput> inputs, int channels, int64_t frames)
      : inputs_(std::move(inputs)), channels_(channels), frames_(frames) {
    for (const MixInput& in : inputs_) cost_ += in.clip.read_cost(kMaxReadCost);
  }

  int channels() const override { return channels_; }
  int64_t frames() const override { return frames_; }

  void Render(int64_t start, int64_t n, float* out) const override { RenderBySumming(*this, start, n, out); }

  void RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2],
                 float* out) const override {
    for (const MixInput& in : inputs_) {
      const float g[2] = {gain[0] * in.factor, gain[1] * in.factor};
      in.clip.RenderAdd(start, n, out_channels, g, out);
    }
  }

  int64_t read_cost(int64_t, int64_t, int64_t) const override { return cost_; }

 private:
  std::vector<MixInput> inputs_;  // each cut to the sum
  int channels_;
  int64_t frames_;
  int64_t cost_ = 1;
};

}  // namespace

SourceRef MakePieceSum(std::vector<SumPart> parts, int channels, int64_t frames) {
  constexpr size_t kFew = 2;
  if (parts.size() <= kFew) {
    FewParts<kFew> few;
    for (SumPart& part : parts) few.items[few.size++] = std::move(part);
    return std::make_shared<PieceSum<FewParts<kFew>>>(std::move(few), channels, frames);
  }
  parts.shrink_to_fit();
  return std::make_shared<PieceSum<std::vector<SumPart>>>(std::move(parts), channels, frames);
}

SourceRef MakeClipSum(std::vector<MixInput> inputs, int channels, int64_t frames) {
  return std::make_shared<ClipSum>(std::move(inputs), channels, frames);
}

}  // namespace tamboro
