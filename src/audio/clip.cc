#include "audio/clip.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/wide_vectors.h"

namespace tamboro {

namespace detail {

struct PieceNode {
  int64_t frames = 0;
  size_t pieces = 0;
  int height = 0;  // 0: a leaf
  std::vector<Piece> leaf;
  PieceLink first, second;  // an inner node's halves, in the node's own order
};

}  // namespace detail

namespace {

using detail::PieceLink;
using detail::PieceNode;
using Link = PieceLink;

Piece Normalised(Piece p) {
  if (p.silent()) {
    Piece s;
    s.length = p.length;
    return s;
  }
  return p;
}

// Joins b onto a when the two play one continuous stretch: of one sound,
// or of two versions of a growing sum that read alike there (the later
// version is kept).
bool TryMerge(Piece* a, const Piece& b) {
  if (!a->sounds() && !b.sounds()) {
    a->length += b.length;
    return true;
  }
  if (!a->sounds() || !b.sounds() || a->reversed != b.reversed || a->gain[0] != b.gain[0] ||
      a->gain[1] != b.gain[1]) {
    return false;
  }
  const bool contiguous = a->reversed ? b.offset + b.length == a->offset : a->offset + a->length == b.offset;
  if (!contiguous) return false;
  if (a->sound != b.sound) {
    if (b.sound->PlaysAs(*a->sound, a->offset, a->offset + a->length)) {
      a->sound = b.sound;
    } else if (!a->sound->PlaysAs(*b.sound, b.offset, b.offset + b.length)) {
      return false;
    }
  }
  if (a->reversed) a->offset = b.offset;
  a->length += b.length;
  return true;
}

void PushPiece(std::vector<Piece>* pieces, Piece p) {
  if (p.length <= 0) return;
  p = Normalised(std::move(p));
  if (!pieces->empty() && TryMerge(&pieces->back(), p)) return;
  pieces->push_back(std::move(p));
}

// ---- the tree ---------------------------------------------------------

int64_t Frames(const Link& l) { return l.node ? l.node->frames : 0; }
int Height(const Link& l) { return l.node ? l.node->height : -1; }
bool IsLeaf(const Link& l) { return l.node && l.node->height == 0; }

// The link `inner` as seen through `outer`.
Link Compose(const Link& outer, const Link& inner) {
  Link l;
  l.node = inner.node;
  l.gain[0] = inner.gain[0] * outer.gain[0];
  l.gain[1] = inner.gain[1] * outer.gain[1];
  l.reversed = inner.reversed != outer.reversed;
  return l;
}

// An inner node's halves in playing order.
std::pair<Link, Link> Kids(const Link& l) {
  Link a = Compose(l, l.node->first);
  Link b = Compose(l, l.node->second);
  if (l.reversed) std::swap(a, b);
  return {std::move(a), std::move(b)};
}

// Piece p of a leaf as it plays through the link.
Piece Played(const Piece& p, const Link& l) {
  Piece q = p;
  q.gain[0] *= l.gain[0];
  q.gain[1] *= l.gain[1];
  if (l.reversed && q.sounds()) q.reversed = !q.reversed;
  return q;
}

// Appends a leaf's pieces in playing order.
void LeafPieces(const Link& l, std::vector<Piece>* out) {
  const std::vector<Piece>& leaf = l.node->leaf;
  if (l.reversed) {
    for (auto it = leaf.rbegin(); it != leaf.rend(); ++it) PushPiece(out, Played(*it, l));
  } else {
    for (const Piece& p : leaf) PushPiece(out, Played(p, l));
  }
}

Link MakeLeaf(std::vector<Piece> pieces) {
  Link l;
  if (pieces.empty()) return l;
  auto node = std::make_shared<PieceNode>();
  for (const Piece& p : pieces) node->frames += p.length;
  node->pieces = pieces.size();
  node->leaf = std::move(pieces);
  l.node = std::move(node);
  return l;
}

Link MakeInner(Link a, Link b) {
  auto node = std::make_shared<PieceNode>();
  node->frames = a.node->frames + b.node->frames;
  node->pieces = a.node->pieces + b.node->pieces;
  node->height = 1 + std::max(a.node->height, b.node->height);
  node->first = std::move(a);
  node->second = std::move(b);
  Link l;
  l.node = std::move(node);
  return l;
}

// a then b in one node; two leaves that fit in one become one, and two
// that do not are remade when the pieces at their seam join.
Link MakeNode(Link a, Link b) {
  if (IsLeaf(a) && IsLeaf(b)) {
    const size_t na = a.node->pieces;
    if (na + b.node->pieces > Clip::kLeafPieces) {
      Piece seam = Played(a.node->leaf[a.reversed ? 0 : na - 1], a);
      if (!TryMerge(&seam, Played(b.node->leaf[b.reversed ? b.node->pieces - 1 : 0], b))) {
        return MakeInner(std::move(a), std::move(b));
      }
    }
    std::vector<Piece> pieces;
    pieces.reserve(na + b.node->pieces);
    LeafPieces(a, &pieces);
    LeafPieces(b, &pieces);
    if (pieces.size() <= Clip::kLeafPieces) return MakeLeaf(std::move(pieces));
    std::vector<Piece> rest(std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(na)),
                            std::make_move_iterator(pieces.end()));
    pieces.resize(na);
    return MakeInner(MakeLeaf(std::move(pieces)), MakeLeaf(std::move(rest)));
  }
  return MakeInner(std::move(a), std::move(b));
}

Link Join(Link a, Link b);

// a then b, whose heights differ by at most two, rotated to balance.
Link Balance(Link a, Link b) {
  const int ha = Height(a), hb = Height(b);
  if (ha > hb + 2 || hb > ha + 2) return Join(std::move(a), std::move(b));
  if (ha > hb + 1) {
    auto [a1, a2] = Kids(a);
    if (Height(a1) >= Height(a2)) return MakeInner(std::move(a1), MakeNode(std::move(a2), std::move(b)));
    auto [a21, a22] = Kids(a2);
    return MakeInner(MakeNode(std::move(a1), std::move(a21)), MakeNode(std::move(a22), std::move(b)));
  }
  if (hb > ha + 1) {
    auto [b1, b2] = Kids(b);
    if (Height(b2) >= Height(b1)) return MakeInner(MakeNode(std::move(a), std::move(b1)), std::move(b2));
    auto [b11, b12] = Kids(b1);
    return MakeInner(MakeNode(std::move(a), std::move(b11)), MakeNode(std::move(b12), std::move(b2)));
  }
  return MakeNode(std::move(a), std::move(b));
}

// a then b. A leaf joined to a taller tree goes down to the leaf at the
// seam, so small pieces fill leaves rather than leave a trail of them.
Link Join(Link a, Link b) {
  if (!a.node) return b;
  if (!b.node) return a;
  const int ha = Height(a), hb = Height(b);
  if (ha > hb + 1 || (hb == 0 && ha > 0)) {
    auto [x, y] = Kids(a);
    return Balance(std::move(x), Join(std::move(y), std::move(b)));
  }
  if (hb > ha + 1 || (ha == 0 && hb > 0)) {
    auto [x, y] = Kids(b);
    return Balance(Join(std::move(a), std::move(x)), std::move(y));
  }
  return MakeNode(std::move(a), std::move(b));
}

// Frames [from, to) of l, 0 <= from < to <= Frames(l).
Link Cut(const Link& l, int64_t from, int64_t to) {
  if (from == 0 && to == Frames(l)) return l;
  if (IsLeaf(l)) {
    std::vector<Piece> played;
    LeafPieces(l, &played);
    std::vector<Piece> pieces;
    int64_t pos = 0;
    for (const Piece& p : played) {
      const int64_t s = std::max(from, pos);
      const int64_t e = std::min(to, pos + p.length);
      if (s < e) PushPiece(&pieces, SubPiece(p, s - pos, e - s));
      pos += p.length;
      if (pos >= to) break;
    }
    return MakeLeaf(std::move(pieces));
  }
  auto [a, b] = Kids(l);
  const int64_t af = Frames(a);
  if (to <= af) return Cut(a, from, to);
  if (from >= af) return Cut(b, from - af, to - af);
  return Join(Cut(a, from, af), Cut(b, 0, to - af));
}

// The first or last piece of a non-empty tree, as it plays.
Piece EdgePiece(const Link& root, bool last) {
  Link l = root;
  while (!IsLeaf(l)) {
    auto [a, b] = Kids(l);
    l = last ? std::move(b) : std::move(a);
  }
  const std::vector<Piece>& leaf = l.node->leaf;
  return Played(last != l.reversed ? leaf.back() : leaf.front(), l);
}

void CollectPieces(const Link& l, std::vector<Piece>* out) {
  if (!l.node) return;
  if (IsLeaf(l)) {
    LeafPieces(l, out);
    return;
  }
  auto [a, b] = Kids(l);
  CollectPieces(a, out);
  CollectPieces(b, out);
}

// ---- rendering --------------------------------------------------------

// Frames rendered at a time from a sound that is not held: a small working
// set.
constexpr int64_t kSourceFrames = 4096;

// Writes or adds `count` frames read from src (bc channels, stepping kStep
// frames) to out (channels wide), times the gains.
// out[i] += src[i] * g: where overlapping hits are summed (a dense reverse
// track adds a hundred samples to every frame), so it is built wide too.
TAMBORO_WIDE_VECTORS
void AddScaled(const float* src, int64_t count, float g, float* out) {
  for (int64_t i = 0; i < count; ++i) out[i] += src[i] * g;
}

// Every hit of a mix is spread here, mono to stereo most often: built wide
// too.
template <bool kAdd, int kStep>
TAMBORO_WIDE_VECTORS void Spread(const float* src, int bc, int64_t count, int channels, float g0, float g1,
                                 float* out) {
  if (kAdd && kStep == 1 && bc == 1 && channels == 1) {
    AddScaled(src, count, g0, out);
  } else if (bc == 1 && channels == 1) {
    for (int64_t i = 0; i < count; ++i) {
      const float v = src[i * kStep] * g0;
      if (kAdd) out[i] += v; else out[i] = v;
    }
  } else if (bc == 1 && channels == 2) {
    for (int64_t i = 0; i < count; ++i) {
      const float v = src[i * kStep];
      if (kAdd) {
        out[2 * i] += v * g0;
        out[2 * i + 1] += v * g1;
      } else {
        out[2 * i] = v * g0;
        out[2 * i + 1] = v * g1;
      }
    }
  } else if (bc == 2 && channels == 2) {
    for (int64_t i = 0; i < count; ++i) {
      const float l = src[2 * i * kStep] * g0;
      const float r = src[2 * i * kStep + 1] * g1;
      if (kAdd) {
        out[2 * i] += l;
        out[2 * i + 1] += r;
      } else {
        out[2 * i] = l;
        out[2 * i + 1] = r;
      }
    }
  } else {
    for (int64_t i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) {
        const float v = src[i * kStep * bc + std::min(c, bc - 1)] * (c == 1 ? g1 : g0);
        if (kAdd) out[i * channels + c] += v; else out[i * channels + c] = v;
      }
    }
  }
}

template <bool kAdd>
void SpreadDir(bool backwards, const float* src, int bc, int64_t count, int channels, float g0, float g1,
               float* out) {
  if (backwards) Spread<kAdd, -1>(src, bc, count, channels, g0, g1, out);
  else Spread<kAdd, 1>(src, bc, count, channels, g0, g1, out);
}

// Writes or adds `count` frames of piece p, from `from` on in its playing
// order, played backwards once more if `flip`, at gains g on top of its own.
template <bool kAdd>
void RenderPiece(const Piece& p, bool flip, const float g[2], int64_t from, int64_t count, int channels,
                 float* out) {
  const float g0 = p.gain[0] * g[0];
  const float g1 = p.gain[1] * g[1];
  if (!p.sound || (g0 == 0 && g1 == 0)) {
    if (!kAdd) std::memset(out, 0, sizeof(float) * static_cast<size_t>(count * channels));
    return;
  }
  const bool backwards = p.reversed != flip;
  const int bc = p.sound->channels();
  if (const float* data = p.sound->Samples()) {
    const int64_t first = backwards ? p.offset + p.length - 1 - from : p.offset + from;
    SpreadDir<kAdd>(backwards, data + first * bc, bc, count, channels, g0, g1, out);
    return;
  }
  if (!backwards) {
    const float gains[2] = {g0, g1};
    if (kAdd) {
      p.sound->RenderAdd(p.offset + from, count, channels, gains, out);
      return;
    }
    if (bc == channels && g0 == 1 && g1 == 1) {
      p.sound->Render(p.offset + from, count, out);  // the sound's frames are the result
      return;
    }
  }
  std::vector<float> frames;
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(kSourceFrames, count - done);
    const int64_t at = from + done;  // in playing order
    const int64_t first = backwards ? p.offset + p.length - at - n : p.offset + at;
    frames.resize(static_cast<size_t>(n * bc));
    p.sound->Render(first, n, frames.data());
    const float* src = backwards ? frames.data() + (n - 1) * bc : frames.data();
    SpreadDir<kAdd>(backwards, src, bc, n, channels, g0, g1, out + done * channels);
    done += n;
  }
}

// Frames [from, from + n) of the node as played (backwards if flip, at
// gains g), written or added to out.
template <bool kAdd>
void RenderNode(const PieceNode& node, bool flip, const float g[2], int64_t from, int64_t n, int channels,
                float* out) {
  if (node.height == 0) {
    const size_t count = node.leaf.size();
    int64_t pos = 0;
    for (size_t k = 0; k < count && n > 0; ++k) {
      const Piece& p = node.leaf[flip ? count - 1 - k : k];
      if (pos + p.length > from) {
        const int64_t at = from - pos;
        const int64_t m = std::min(p.length - at, n);
        RenderPiece<kAdd>(p, flip, g, at, m, channels, out);
        out += m * channels;
        from += m;
        n -= m;
      }
      pos += p.length;
    }
    return;
  }
  const Link& a = flip ? node.second : node.first;
  const Link& b = flip ? node.first : node.second;
  const int64_t af = a.node->frames;
  if (from < af) {
    const int64_t m = std::min(n, af - from);
    const float ga[2] = {g[0] * a.gain[0], g[1] * a.gain[1]};
    RenderNode<kAdd>(*a.node, flip != a.reversed, ga, from, m, channels, out);
    out += m * channels;
    n -= m;
    from = af;
  }
  if (n > 0) {
    const float gb[2] = {g[0] * b.gain[0], g[1] * b.gain[1]};
    RenderNode<kAdd>(*b.node, flip != b.reversed, gb, from - af, n, channels, out);
  }
}

template <bool kAdd>
void RenderLink(const Link& root, int64_t start, int64_t n, int channels, const float g[2], float* out) {
  if (n <= 0) return;
  const int64_t frames = Frames(root);
  int64_t done = 0;
  if (start < 0) {
    // Before the start is silence too.
    done = std::min(n, -start);
    if (!kAdd) std::memset(out, 0, sizeof(float) * static_cast<size_t>(done * channels));
    start = 0;
  }
  if (start < frames && done < n) {
    const int64_t m = std::min(n - done, frames - start);
    const float gr[2] = {g[0] * root.gain[0], g[1] * root.gain[1]};
    RenderNode<kAdd>(*root.node, root.reversed, gr, start, m, channels, out + done * channels);
    done += m;
  }
  if (!kAdd && done < n) {
    std::memset(out + done * channels, 0, sizeof(float) * static_cast<size_t>((n - done) * channels));
  }
}

}  // namespace

Piece SubPiece(const Piece& p, int64_t from, int64_t count) {
  Piece s = p;
  s.length = count;
  if (p.sounds()) s.offset = p.reversed ? p.offset + p.length - from - count : p.offset + from;
  return s;
}

void RenderPieceAdd(const Piece& p, int64_t from, int64_t count, int channels, const float gain[2],
                    float* out) {
  RenderPiece<true>(p, false, gain, from, count, channels, out);
}

Clip Clip::Silence(int rate, int channels, int64_t frames) {
  Clip c(rate, channels);
  Piece p;
  p.length = frames;
  c.AppendPiece(p);
  return c;
}

Clip Clip::FromSound(SourceRef sound, int rate) {
  Clip c(rate, sound->channels());
  Piece p;
  p.length = sound->frames();
  p.sound = std::move(sound);
  c.AppendPiece(std::move(p));
  return c;
}

Clip Clip::FromPieces(int rate, int channels, const std::vector<Piece>& pieces) {
  Clip c(rate, channels);
  std::vector<Piece> merged;
  merged.reserve(pieces.size());
  for (Piece p : pieces) {
    if (channels == 1) p.gain[1] = p.gain[0];  // as AppendPiece keeps them
    PushPiece(&merged, std::move(p));
  }
  // Full leaves, then each level pairs the one below: a balanced tree.
  std::vector<Link> level;
  for (size_t i = 0; i < merged.size(); i += kLeafPieces) {
    const size_t end = std::min(merged.size(), i + kLeafPieces);
    level.push_back(MakeLeaf(std::vector<Piece>(merged.begin() + static_cast<std::ptrdiff_t>(i),
                                                 merged.begin() + static_cast<std::ptrdiff_t>(end))));
  }
  while (level.size() > 1) {
    std::vector<Link> up;
    for (size_t i = 0; i + 1 < level.size(); i += 2) up.push_back(MakeInner(level[i], level[i + 1]));
    if (level.size() % 2) up.push_back(std::move(level.back()));
    level = std::move(up);
  }
  if (!level.empty()) c.root_ = std::move(level[0]);
  return c;
}

int64_t Clip::frames() const { return Frames(root_); }

size_t Clip::piece_count() const { return root_.node ? root_.node->pieces : 0; }

int64_t Clip::read_cost(int64_t budget) const {
  int64_t cost = 0;
  std::vector<const PieceNode*> todo;
  if (root_.node) todo.push_back(root_.node.get());
  while (!todo.empty()) {
    const PieceNode* node = todo.back();
    todo.pop_back();
    if (node->height > 0) {
      todo.push_back(node->first.node.get());
      todo.push_back(node->second.node.get());
      continue;
    }
    for (const Piece& p : node->leaf) {
      if (p.sound) cost = std::max(cost, p.sound->read_cost(p.offset, p.offset + p.length, budget));
      if (cost > budget) return cost;
    }
  }
  return cost;
}

Clip Clip::Slice(int64_t start, int64_t length) const {
  Clip out(rate_, channels_);
  const int64_t frames = Frames(root_);
  start = std::clamp<int64_t>(start, 0, frames);
  const int64_t end = start + std::clamp<int64_t>(length, 0, frames - start);
  if (start < end) out.root_ = Cut(root_, start, end);
  return out;
}

void Clip::Append(const Clip& tail) {
  // Pieces that play on from each other become one, wherever the seam
  // falls, so a track of overlapping hits stays a few pieces. A leaf joined
  // on meets the seam inside Join (MakeNode); two taller trees are cut at it.
  if (root_.node && tail.root_.node && !IsLeaf(root_) && !IsLeaf(tail.root_)) {
    Piece seam = EdgePiece(root_, true);
    const Piece first = EdgePiece(tail.root_, false);
    const int64_t before = Frames(root_) - seam.length;
    if (TryMerge(&seam, first)) {
      const int64_t after = Frames(tail.root_);
      Link head = before > 0 ? Cut(root_, 0, before) : Link{};
      Link rest = first.length < after ? Cut(tail.root_, first.length, after) : Link{};
      std::vector<Piece> one;
      PushPiece(&one, std::move(seam));
      root_ = Join(Join(std::move(head), MakeLeaf(std::move(one))), std::move(rest));
      return;
    }
  }
  root_ = Join(root_, tail.root_);
}

void Clip::AppendPiece(Piece piece) {
  if (piece.length <= 0) return;
  // A mono clip plays its pieces at their first gain; keeping the two
  // equal lets Panned spread them by the link's gains alone.
  if (channels_ == 1) piece.gain[1] = piece.gain[0];
  std::vector<Piece> one;
  PushPiece(&one, std::move(piece));
  root_ = Join(root_, MakeLeaf(std::move(one)));
}

Clip Clip::Scaled(float factor) const {
  if (factor == 1) return *this;
  if (factor == 0) return Silence(rate_, channels_, frames());
  Clip c = *this;
  c.root_.gain[0] *= factor;
  c.root_.gain[1] *= factor;
  return c;
}

Clip Clip::Reversed() const {
  Clip c = *this;
  c.root_.reversed = !c.root_.reversed;
  return c;
}

Clip Clip::Panned(float left, float right) const {
  Clip c = *this;
  c.channels_ = 2;
  c.root_.gain[0] *= left;
  c.root_.gain[1] *= right;
  return c;
}

std::vector<Piece> Clip::Pieces() const {
  std::vector<Piece> pieces;
  pieces.reserve(piece_count());
  CollectPieces(root_, &pieces);
  return pieces;
}

const SampleBlock* Clip::PlainBlock() const {
  if (!IsLeaf(root_) || root_.node->leaf.size() != 1) return nullptr;
  const Piece p = Played(root_.node->leaf[0], root_);
  const auto* block = dynamic_cast<const SampleBlock*>(p.sound.get());
  if (!block || p.reversed || p.offset != 0 || p.length != block->frames() || p.gain[0] != 1 ||
      p.gain[1] != 1 || block->channels() != channels_) {
    return nullptr;
  }
  return block;
}

void Clip::Render(int64_t start, int64_t n, float* out) const {
  const float unit[2] = {1, 1};
  RenderLink<false>(root_, start, n, channels_, unit, out);
}

void Clip::RenderAdd(int64_t start, int64_t n, float factor, float* out) const {
  if (factor == 0) return;
  const float g[2] = {factor, factor};
  RenderLink<true>(root_, start, n, channels_, g, out);
}

void Clip::RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2], float* out) const {
  RenderLink<true>(root_, start, n, out_channels, gain, out);
}

}  // namespace tamboro
