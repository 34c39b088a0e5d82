#include "audio/lazy_sum.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <utility>

#include "audio/part_log.h"

namespace tamboro {
namespace {

// A sum renders by adding its parts into silence.
void RenderBySumming(const SoundSource& sum, int64_t start, int64_t n, float* out) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(n * sum.channels()));
  const float unit[2] = {1, 1};
  sum.RenderAdd(start, n, sum.channels(), unit, out);
}

// Frame 0 of a new sum, in its log's frames: far from 0, so later versions
// may reach before it (reverse mode places later hits at lower frames).
constexpr int64_t kLogOrigin = int64_t{1} << 40;

// A version of a sum of pieces: the entries its log held when it was made.
class LayeredSum final : public SoundSource {
 public:
  explicit LayeredSum(std::shared_ptr<PartLog> log) : log_(std::move(log)), version_(log_->size()) {}
  LayeredSum(const LayeredSum&) = delete;
  LayeredSum& operator=(const LayeredSum&) = delete;
  ~LayeredSum() override;

  int channels() const override { return log_->channels(); }
  int64_t frames() const override { return 2 * kLogOrigin; }

  void Render(int64_t start, int64_t n, float* out) const override { RenderBySumming(*this, start, n, out); }

  void RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2],
                 float* out) const override {
    const int64_t end = start + n;
    // Most reads meet a few dozen entries: no allocation for those.
    constexpr size_t kInline = 256;
    const LogEntry* inline_over[kInline];
    std::vector<const LogEntry*> more;
    size_t count = 0;
    log_->ForEachOverlapping(start, end, 0, version_, [&](const LogEntry& e) {
      if (count < kInline) {
        inline_over[count++] = &e;
        return;
      }
      if (more.empty()) more.assign(inline_over, inline_over + kInline);
      more.push_back(&e);
      ++count;
    });
    const LogEntry** over = more.empty() ? inline_over : more.data();
    // Every frame adds the entries over it in their order, as the nested
    // sums they stand for did.
    std::sort(over, over + count, [](const LogEntry* a, const LogEntry* b) { return a->order < b->order; });
    for (size_t k = 0; k < count; ++k) {
      const LogEntry* e = over[k];
      const int64_t s = std::max(start, e->at);
      const int64_t t = std::min(end, e->end());
      RenderPieceAdd(e->piece, s - e->at, t - s, out_channels, gain, out + (s - start) * out_channels);
    }
  }

  // The most that the entries over any one frame of [from, to) visit.
  int64_t read_cost(int64_t from, int64_t to, int64_t budget) const override {
    struct Span {
      int64_t start, end, cost;
    };
    std::vector<Span> spans;
    log_->ForEachOverlapping(from, to, 0, version_, [&](const LogEntry& e) {
      const Piece& p = e.piece;
      if (!p.sound) return;
      const int64_t s = std::max(from, e.at) - e.at;  // within the piece, as played
      const int64_t t = std::min(to, e.end()) - e.at;
      const int64_t first = p.reversed ? p.offset + p.length - t : p.offset + s;
      spans.push_back({e.at + s, e.at + t, p.sound->read_cost(first, first + (t - s), budget)});
    });
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    using Ending = std::pair<int64_t, int64_t>;  // end, cost
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> ringing;
    int64_t now = 0, most = 0;
    for (const Span& span : spans) {
      while (!ringing.empty() && ringing.top().first <= span.start) {
        now -= ringing.top().second;
        ringing.pop();
      }
      ringing.push({span.end, span.cost});
      now += span.cost;
      most = std::max(most, now);
      if (most >= budget) break;
    }
    return 1 + most;
  }

  // Within the budget if all the entries met sounded at once (a hit's
  // window, where a few dozen ring): no need to count how many do.
  bool ReadCostWithin(int64_t from, int64_t to, int64_t budget) const override {
    int64_t all = 1;
    bool within = true;
    log_->ForEachOverlapping(from, to, 0, version_, [&](const LogEntry& e) {
      const Piece& p = e.piece;
      if (!within || !p.sound) return;
      all += p.sound->read_cost(p.offset, p.offset + p.length, budget);
      within = all <= budget;
    });
    return within || read_cost(from, to, budget) <= budget;
  }

  bool PlaysAs(const SoundSource& other, int64_t from, int64_t to) const override {
    const auto* older = dynamic_cast<const LayeredSum*>(&other);
    return older && older->log_ == log_ && older->version_ <= version_ &&
           !log_->AnyOverlapping(from, to, older->version_, version_);
  }

  // The sum of the parts as a version of an earlier sum, when they are
  // windows of it followed or preceded by held samples; false otherwise.
  static bool Extend(std::vector<SumPart>& parts, int channels, int64_t frames, Piece* out);

 private:
  std::shared_ptr<PartLog> log_;
  uint32_t version_;
};

LayeredSum::~LayeredSum() {
  // Sums made over sums (where a track could not grow one log) form chains
  // as long as the track: they are let go of link by link, not by a
  // recursion as deep as the chain.
  if (log_.use_count() != 1) return;
  std::vector<SourceRef> doomed;
  log_->Release(&doomed);
  while (!doomed.empty()) {
    SourceRef last = std::move(doomed.back());
    doomed.pop_back();
    if (last.use_count() != 1) continue;
    // Its only holder is here, so it may be emptied before it goes.
    const auto* sum = dynamic_cast<const LayeredSum*>(last.get());
    if (sum && sum->log_.use_count() == 1) sum->log_->Release(&doomed);
  }
}

// A window of a layered sum that plays it as it is.
const LayeredSum* PlainWindow(const Piece& p) {
  if (p.reversed || p.gain[0] != 1 || p.gain[1] != 1) return nullptr;
  return dynamic_cast<const LayeredSum*>(p.sound.get());
}

bool LayeredSum::Extend(std::vector<SumPart>& parts, int channels, int64_t frames, Piece* out) {
  const size_t n = parts.size();
  size_t lead = 0, trail = 0;
  while (lead < n && PlainWindow(parts[lead].piece)) ++lead;
  while (trail < n && PlainWindow(parts[n - 1 - trail].piece)) ++trail;
  // The windows come first (the new parts sum after them) or last.
  const bool after = lead > 0 && lead < n;
  if (!after && !(trail > 0 && trail < n)) return false;
  const size_t first = after ? 0 : n - trail;
  const size_t last = after ? lead : n;

  const LayeredSum* base = PlainWindow(parts[first].piece);
  const std::shared_ptr<PartLog>& log = base->log_;
  if (log->channels() != channels) return false;
  // One frame of the sum is one frame of the log: frame 0 lies at `shift`.
  const int64_t shift = parts[first].piece.offset - parts[first].at;
  const uint32_t latest = log->size();
  int64_t covered = 0;
  for (size_t i = first; i < last; ++i) {
    const SumPart& part = parts[i];
    const LayeredSum* sum = PlainWindow(part.piece);
    if (sum->log_ != log || part.piece.offset - part.at != shift || part.at < covered) return false;
    // Where the windows leave gaps the log must be silent, and each window
    // must read as the log's latest version does.
    if (log->AnyOverlapping(shift + covered, shift + part.at, 0, latest) ||
        log->AnyOverlapping(part.piece.offset, part.piece.offset + part.piece.length, sum->version_, latest)) {
      return false;
    }
    covered = part.at + part.piece.length;
  }
  if (log->AnyOverlapping(shift + covered, shift + frames, 0, latest)) return false;
  // New entries are held samples only, so a log never holds itself.
  for (size_t i = 0; i < n; ++i) {
    if ((i < first || i >= last) && !(parts[i].piece.sound && parts[i].piece.sound->Samples())) return false;
  }

  const int32_t fresh = static_cast<int32_t>(n - (last - first));
  int32_t order = after ? log->max_order() + 1 : log->min_order() - fresh;
  for (size_t i = 0; i < n; ++i) {
    if (i >= first && i < last) continue;
    log->Add(shift + parts[i].at, std::move(parts[i].piece), order++);
  }
  Piece sum;
  sum.sound = std::make_shared<LayeredSum>(log);
  sum.offset = shift;
  sum.length = frames;
  *out = std::move(sum);
  return true;
}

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

Piece MakePieceSum(std::vector<SumPart> parts, int channels, int64_t frames) {
  Piece sum;
  if (LayeredSum::Extend(parts, channels, frames, &sum)) return sum;
  auto log = std::make_shared<PartLog>(channels);
  int32_t order = 0;
  for (SumPart& part : parts) log->Add(kLogOrigin + part.at, std::move(part.piece), order++);
  sum.sound = std::make_shared<LayeredSum>(std::move(log));
  sum.offset = kLogOrigin;
  sum.length = frames;
  return sum;
}

SourceRef MakeClipSum(std::vector<MixInput> inputs, int channels, int64_t frames) {
  return std::make_shared<ClipSum>(std::move(inputs), channels, frames);
}

}  // namespace tamboro
