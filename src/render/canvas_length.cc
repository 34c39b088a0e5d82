/*
 * Turns a pattern's latest kept hit into the five-second marks where the canvas grows, and into
 * the template copies that takes: one, plus one per mark.
 */
#include "render/canvas_length.h"

#include "pattern/pattern.h"
#include "render/hit_limit.h"
#include "settings/settings.h"

namespace tamboro {
namespace {

constexpr uint64_t kCanvasStepMs = 5000;
constexpr uint64_t kCanvasStartMs = 15000;
constexpr uint64_t kReverseCanvasStartMs = 0;
constexpr uint64_t kRingOutMs = 12500;

}  // namespace

std::vector<uint64_t> CanvasMarks(const PatternBody& body, const Settings& settings) {
  std::vector<uint64_t> marks;
  const uint64_t covered = uint64_t{LatestKeptHit(body)} + kRingOutMs;
  // The comparison is strict: a latest hit at 2500 ms covers exactly 15000, so there is no mark
  // and one copy.
  for (uint64_t x = settings.reverse != 0 ? kReverseCanvasStartMs : kCanvasStartMs; covered > x;
       x += kCanvasStepMs) {
    marks.push_back(x);
  }
  return marks;
}

uint64_t CanvasTemplateCopies(const PatternBody& body, const Settings& settings) {
  return 1 + CanvasMarks(body, settings).size();
}

}  // namespace tamboro
