#pragma once
// The parts of a sum of many overlapping pieces (a track of hits that ring
// over each other), kept once and shared by every version of the sum.
//
// Entries are only ever added. Each remembers when it was added, so a
// version (the first n entries added) reads the same for ever, and each
// carries an order key: a frame sums the entries over it in key order, so
// an entry can be summed after all others or before all others. Entries sit
// in chunks by position, so a read finds the few that overlap it without
// walking the rest.
//
//   PartLog log(1);
//   log.Add(at, piece, log.max_order() + 1);    // summed after the others
//   log.ForEachOverlapping(from, to, 0, log.size(), [](const LogEntry& e) { ... });

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/clip.h"

namespace tamboro {

struct LogEntry {
  int64_t at = 0;      // first frame, in the log's frames
  Piece piece;         // what it plays from there on
  uint32_t added = 0;  // entries added before it
  int32_t order = 0;   // summing order among the entries over a frame

  int64_t end() const { return at + piece.length; }
};

class PartLog {
 public:
  explicit PartLog(int channels) : channels_(channels) {}

  int channels() const { return channels_; }
  uint32_t size() const { return size_; }
  int32_t min_order() const { return min_order_; }
  int32_t max_order() const { return max_order_; }

  // Adds a piece that plays from frame `at`; it is entry number size().
  void Add(int64_t at, Piece piece, int32_t order);

  // Calls fn(entry) for every entry added as number [first, last) that
  // overlaps frames [from, to), in no set order.
  template <class Fn>
  void ForEachOverlapping(int64_t from, int64_t to, uint32_t first, uint32_t last, Fn&& fn) const {
    if (from >= to || first >= last) return;
    for (size_t c = FirstChunkFor(from); c < chunks_.size() && chunks_[c].min_at < to; ++c) {
      for (const LogEntry& e : chunks_[c].entries) {
        if (e.at < to && e.end() > from && e.added >= first && e.added < last) fn(e);
      }
    }
  }

  // True when an entry added as number [first, last) overlaps [from, to).
  bool AnyOverlapping(int64_t from, int64_t to, uint32_t first, uint32_t last) const;

  // Hands over the sounds that no one else holds, leaving the entries
  // silent: a chain of sums is let go of link by link.
  void Release(std::vector<SourceRef>* doomed);

 private:
  static constexpr size_t kChunkEntries = 64;
  // The spans of the latest entries, by their number: whether two recent
  // versions differ somewhere is answered from these, not by a walk over
  // every entry the stretch holds.
  static constexpr uint32_t kRecentEntries = 32;

  // Entries whose positions lie in [min_at, max_at], unordered within;
  // chunks follow each other by position.
  struct Chunk {
    int64_t min_at = 0;
    int64_t max_at = 0;
    std::vector<LogEntry> entries;
  };

  // The first chunk that may hold an entry overlapping frames from `from` on.
  size_t FirstChunkFor(int64_t from) const;
  void Split(size_t c);
  // Keeps the span of the entry just added, once the log is past one chunk.
  void NoteRecent(std::pair<int64_t, int64_t> span);

  int channels_;
  std::vector<Chunk> chunks_;  // few per log: most logs hold a handful of entries
  std::vector<std::pair<int64_t, int64_t>> recent_;  // ring: entry k at k % kRecentEntries; empty while one chunk
  int64_t max_length_ = 0;
  uint32_t size_ = 0;
  int32_t min_order_ = 0;
  int32_t max_order_ = -1;
};

}  // namespace tamboro
