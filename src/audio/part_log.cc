#include "audio/part_log.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tamboro {

size_t PartLog::FirstChunkFor(int64_t from) const {
  // An entry reaches `from` only if it starts after from - max_length_.
  const int64_t lowest = from - max_length_;
  const auto it = std::partition_point(chunks_.begin(), chunks_.end(),
                                       [&](const Chunk& c) { return c.max_at <= lowest; });
  return static_cast<size_t>(it - chunks_.begin());
}

void PartLog::Split(size_t c) {
  std::vector<LogEntry>& all = chunks_[c].entries;
  std::sort(all.begin(), all.end(), [](const LogEntry& a, const LogEntry& b) { return a.at < b.at; });
  Chunk upper;
  const auto half = all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2);
  upper.entries.assign(std::make_move_iterator(half), std::make_move_iterator(all.end()));
  all.erase(half, all.end());
  chunks_[c].max_at = all.back().at;
  upper.min_at = upper.entries.front().at;
  upper.max_at = upper.entries.back().at;
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
}

void PartLog::Add(int64_t at, Piece piece, int32_t order) {
  max_length_ = std::max(max_length_, piece.length);
  min_order_ = size_ == 0 ? order : std::min(min_order_, order);
  max_order_ = size_ == 0 ? order : std::max(max_order_, order);
  const std::pair<int64_t, int64_t> span{at, at + piece.length};
  LogEntry entry{at, std::move(piece), size_++, order};

  auto fresh_chunk = [&](size_t c) {
    Chunk chunk;
    chunk.min_at = chunk.max_at = at;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c), std::move(chunk));
    return c;
  };
  auto full = [&](size_t c) { return chunks_[c].entries.size() >= kChunkEntries; };

  // The first chunk reaching `at`; entries past every chunk go to the last.
  size_t c = static_cast<size_t>(std::partition_point(chunks_.begin(), chunks_.end(),
                                                      [&](const Chunk& k) { return k.max_at < at; }) -
                                 chunks_.begin());
  if (chunks_.empty()) {
    c = fresh_chunk(0);
  } else if (c == chunks_.size()) {
    c = full(c - 1) ? fresh_chunk(c) : c - 1;  // hits placed in order fill chunks whole
  } else if (at < chunks_[c].min_at) {
    // In the gap before chunk c: beside it, or a chunk of its own.
    if (full(c)) c = c > 0 && !full(c - 1) ? c - 1 : fresh_chunk(c);
  } else if (full(c)) {
    Split(c);
    if (at >= chunks_[c + 1].min_at) ++c;
  }
  Chunk& chunk = chunks_[c];
  chunk.min_at = std::min(chunk.min_at, at);
  chunk.max_at = std::max(chunk.max_at, at);
  std::vector<LogEntry>& entries = chunk.entries;
  // Most logs stay small (a few hits that ring together): grow by half, not
  // twice, so little room stands empty.
  if (entries.size() == entries.capacity()) entries.reserve(std::min(kChunkEntries, entries.size() * 3 / 2 + 2));
  entries.push_back(std::move(entry));
  NoteRecent(span);
}

void PartLog::NoteRecent(std::pair<int64_t, int64_t> span) {
  // A log of one chunk is searched whole as cheaply.
  if (size_ <= kChunkEntries) return;
  if (recent_.empty()) {
    recent_.resize(kRecentEntries);
    for (const Chunk& chunk : chunks_) {
      for (const LogEntry& e : chunk.entries) {
        if (e.added + kRecentEntries >= size_) recent_[e.added % kRecentEntries] = {e.at, e.end()};
      }
    }
    return;
  }
  recent_[(size_ - 1) % kRecentEntries] = span;
}

bool PartLog::AnyOverlapping(int64_t from, int64_t to, uint32_t first, uint32_t last) const {
  if (from >= to || first >= last) return false;
  if (!recent_.empty() && first + kRecentEntries >= size_ && last <= size_) {
    for (uint32_t k = first; k < last; ++k) {
      const auto& [at, end] = recent_[k % kRecentEntries];
      if (at < to && end > from) return true;
    }
    return false;
  }
  for (size_t c = FirstChunkFor(from); c < chunks_.size() && chunks_[c].min_at < to; ++c) {
    for (const LogEntry& e : chunks_[c].entries) {
      if (e.at < to && e.end() > from && e.added >= first && e.added < last) return true;
    }
  }
  return false;
}

void PartLog::Release(std::vector<SourceRef>* doomed) {
  for (Chunk& chunk : chunks_) {
    for (LogEntry& e : chunk.entries) {
      if (e.piece.sound.use_count() == 1) doomed->push_back(std::move(e.piece.sound));
    }
  }
}

}  // namespace tamboro
