#include "audio/part_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace tamboro {
namespace {

// The entries as a plain list, searched the obvious way.
struct PlainEntry {
  int64_t at, end;
  uint32_t added;
  int32_t order;
};

using Found = std::set<std::tuple<int64_t, int64_t, uint32_t, int32_t>>;

Found PlainOverlapping(const std::vector<PlainEntry>& all, int64_t from, int64_t to, uint32_t first, uint32_t last) {
  Found found;
  if (from >= to) return found;  // an empty stretch meets nothing
  for (const PlainEntry& e : all) {
    if (e.at < to && e.end > from && e.added >= first && e.added < last) found.insert({e.at, e.end, e.added, e.order});
  }
  return found;
}

// Entries added in order, backwards, at random and in clusters (long and
// short), with lookups of random stretches and versions after each: the
// log finds what a walk over the plain list finds, past chunk splits and
// gaps, with and without its index of recent entries.
TEST(PartLogTest, RandomAddsAndLookupsMatchAPlainList) {
  for (int pattern = 0; pattern < 4; ++pattern) {
    std::mt19937 rng(100 + pattern);
    PartLog log(1);
    std::vector<PlainEntry> plain;
    int64_t cursor = 1'000'000;
    for (int k = 0; k < 1500; ++k) {
      int64_t at = 0;
      if (pattern == 0) at = cursor += std::uniform_int_distribution<int64_t>(0, 40)(rng);
      if (pattern == 1) at = cursor -= std::uniform_int_distribution<int64_t>(0, 40)(rng);
      if (pattern == 2) at = std::uniform_int_distribution<int64_t>(0, 60'000)(rng);
      if (pattern == 3) at = (k % 5) * 20'000 + std::uniform_int_distribution<int64_t>(0, 500)(rng);
      const int64_t length = std::uniform_int_distribution<int64_t>(1, k % 97 == 0 ? 5000 : 300)(rng);
      const int32_t order = k % 3 == 0 ? log.min_order() - 1 : log.max_order() + 1;
      Piece piece;
      piece.length = length;
      log.Add(at, piece, order);
      plain.push_back({at, at + length, static_cast<uint32_t>(k), order});
      ASSERT_EQ(log.size(), plain.size());

      for (int q = 0; q < 3; ++q) {
        const int64_t from = plain[std::uniform_int_distribution<size_t>(0, plain.size() - 1)(rng)].at +
                             std::uniform_int_distribution<int64_t>(-400, 400)(rng);
        const int64_t to = from + std::uniform_int_distribution<int64_t>(0, q == 2 ? 20'000 : 600)(rng);
        // Recent versions (the index), and any.
        const uint32_t last = q == 0 ? log.size() : std::uniform_int_distribution<uint32_t>(0, log.size())(rng);
        const uint32_t first = q == 0 ? last - std::min<uint32_t>(last, 1 + k % 40)
                                      : std::uniform_int_distribution<uint32_t>(0, last)(rng);
        Found got;
        log.ForEachOverlapping(from, to, first, last, [&](const LogEntry& e) {
          got.insert({e.at, e.end(), e.added, e.order});
        });
        const Found want = PlainOverlapping(plain, from, to, first, last);
        ASSERT_EQ(got, want) << "pattern " << pattern << " entry " << k << " [" << from << ", " << to << ") added ["
                             << first << ", " << last << ")";
        ASSERT_EQ(log.AnyOverlapping(from, to, first, last), !want.empty());
      }
    }
    EXPECT_EQ(log.min_order(), std::min_element(plain.begin(), plain.end(), [](auto& a, auto& b) { return a.order < b.order; })->order);
  }
}

// Letting go hands over only the sounds no one else holds.
TEST(PartLogTest, ReleaseHandsOverSoundsHeldByTheLogAlone) {
  PartLog log(1);
  auto shared = std::make_shared<SampleBlock>(1, std::vector<float>(10, 1.0f));
  Piece mine, theirs;
  mine.sound = std::make_shared<SampleBlock>(1, std::vector<float>(10, 1.0f));
  theirs.sound = shared;
  mine.length = theirs.length = 10;
  log.Add(0, mine, 0);
  mine.sound.reset();
  log.Add(5, theirs, 1);
  std::vector<SourceRef> doomed;
  log.Release(&doomed);
  ASSERT_EQ(doomed.size(), 1u);
  EXPECT_NE(doomed[0], shared);
}

}  // namespace
}  // namespace tamboro
