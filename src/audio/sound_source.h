#pragma once
// What a clip's piece plays: samples held in memory (SampleBlock) or sound
// made on demand (a lazy sum, a reverb). Shared by any number of pieces, so
// it never changes what it plays.

#include <cstdint>
#include <memory>

namespace tamboro {

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual int channels() const = 0;
  virtual int64_t frames() const = 0;
  // Writes frames [start, start + n), interleaved; they lie within frames().
  virtual void Render(int64_t start, int64_t n, float* out) const = 0;
  // Adds frames [start, start + n) to out, which is out_channels wide (1 or
  // 2, at least channels()), channel c times gain[c]; a mono sound is
  // spread. By default through Render into a buffer.
  virtual void RenderAdd(int64_t start, int64_t n, int out_channels, const float gain[2],
                         float* out) const;
  // The samples, interleaved, when they are held whole; null otherwise.
  virtual const float* Samples() const { return nullptr; }
  // The most sounds that a read of one frame of [from, to) visits, this one
  // included: 1 for held samples. Counting stops past `budget`, so the
  // count costs no more than the bound it is checked against. Sums built on
  // sums keep it bounded, so a read never recurses deep nor fans out
  // without end.
  virtual int64_t read_cost(int64_t /*from*/, int64_t /*to*/, int64_t /*budget*/) const { return 1; }
  // Whether read_cost(from, to, budget) is within the budget; a sound may
  // know it more cheaply than the count.
  virtual bool ReadCostWithin(int64_t from, int64_t to, int64_t budget) const {
    return read_cost(from, to, budget) <= budget;
  }
  // True when this sound's frames [from, to) are those of `other`, so a
  // piece of `other` there may play this sound instead and join a piece of
  // it beside (two versions of one growing sum). False by default.
  virtual bool PlaysAs(const SoundSource& /*other*/, int64_t /*from*/, int64_t /*to*/) const { return false; }
};

using SourceRef = std::shared_ptr<const SoundSource>;

}  // namespace tamboro
