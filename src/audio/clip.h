#pragma once
// A sound as a piece table: pieces in order, each a stretch of a sound (held
// samples, sound made on demand, or silence) with its own gain and
// direction.
//
// The pieces sit in the leaves (up to kLeafPieces each) of a persistent
// balanced tree whose links carry a direction and a gain. A cut or a join
// makes O(log pieces) new nodes; reversing and scaling change the root link
// only, so they cost O(1) whatever the length. Copying a Clip copies one
// reference; nodes are shared and never change.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sample_block.h"
#include "audio/sample_encoding.h"
#include "audio/sound_source.h"

namespace tamboro {

struct Piece {
  SourceRef sound;         // null: silence
  int64_t offset = 0;      // first frame of the stretch in the sound, in forward order
  int64_t length : 63 = 0;  // frames; a piece is kept per hit, so it keeps no padding
  // Played from the stretch's end to its start. 64 bits wide like `length`,
  // so the Windows layout of bit-fields (one unit per type size) packs them too.
  uint64_t reversed : 1 = false;
  float gain[2] = {1, 1};  // by output channel (0: mono or left, 1: right)

  bool sounds() const { return sound != nullptr; }
  bool silent() const { return !sound || (gain[0] == 0 && gain[1] == 0); }
  int sound_channels() const { return sound ? sound->channels() : 1; }
};
static_assert(sizeof(Piece) == 40, "a piece per hit: keep it small");

namespace detail {
struct PieceNode;
// A subtree as it is played: possibly backwards, at a gain by channel.
struct PieceLink {
  std::shared_ptr<const PieceNode> node;  // null: nothing
  float gain[2] = {1, 1};
  bool reversed = false;
};
}  // namespace detail

class Clip {
 public:
  static constexpr size_t kLeafPieces = 16;

  Clip() = default;  // empty, mono, at the default rate
  Clip(int rate, int channels) : rate_(rate), channels_(channels) {}
  static Clip Silence(int rate, int channels, int64_t frames);
  // The whole sound; its channel count becomes the clip's.
  static Clip FromSound(SourceRef sound, int rate);
  static Clip FromBlock(BlockRef block, int rate) { return FromSound(std::move(block), rate); }
  // The pieces in order, each of one channel or `channels`; O(pieces).
  static Clip FromPieces(int rate, int channels, const std::vector<Piece>& pieces);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  int64_t frames() const;
  double seconds() const { return static_cast<double>(frames()) / rate_; }
  size_t piece_count() const;
  // The most sounds that a read of one frame visits (SoundSource::read_cost),
  // 0 for silence, counted up to past `budget`; O(pieces).
  int64_t read_cost(int64_t budget) const;

  // Frames [start, start + length), cut to the clip.
  Clip Slice(int64_t start, int64_t length) const;
  // Joins `tail` on; it must have this clip's rate and channel count.
  void Append(const Clip& tail);
  // A piece whose sound has one channel or channels() channels.
  void AppendPiece(Piece piece);
  Clip Scaled(float factor) const;
  Clip Reversed() const;
  // A mono clip spread to two channels, each at its own gain.
  Clip Panned(float left, float right) const;

  // Writes frames [start, start + n) interleaved to out; past the end is
  // silence.
  void Render(int64_t start, int64_t n, float* out) const;
  // Adds factor times frames [start, start + n) to out.
  void RenderAdd(int64_t start, int64_t n, float factor, float* out) const;
  // Adds frames [start, start + n), channel c times gain[c], to out, which
  // is out_channels wide (this clip's channels, or 2 for a mono clip).
  void RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2], float* out) const;

  // Every piece in order, as it plays.
  std::vector<Piece> Pieces() const;
  // The block when the clip is one piece holding a block whole, forward, at
  // gain 1: the block is the clip's sound as it is.
  const SampleBlock* PlainBlock() const;

 private:
  int rate_ = kDefaultSampleRate;
  int channels_ = 1;
  detail::PieceLink root_;
};

// Piece [from, from + count) of p, in p's own playing order.
Piece SubPiece(const Piece& p, int64_t from, int64_t count);

// Adds frames [from, from + count) of p, in its playing order, to out
// (channels wide), channel c times gain[c] on top of the piece's own gain.
void RenderPieceAdd(const Piece& p, int64_t from, int64_t count, int channels, const float gain[2],
                    float* out);

}  // namespace tamboro
