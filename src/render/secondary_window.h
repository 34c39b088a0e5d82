#pragma once
// Which of a drum's two samples a hit takes in the new layout. The
// secondaries drum's hit times, in list order, are on and off times in turn:
// windows s0-s1, s2-s3, ...; an odd last time opens a window up to 400000 ms.
// A hit strictly inside the current window takes the secondary sample.
//
//   SecondaryWindows({400, 1200, 1800}) -> 400-1200, 1800-400000

#include <cstdint>
#include <utility>
#include <vector>

#include "pattern/pattern.h"

namespace tamboro {

struct WindowSpan {
  uint32_t from_ms = 0;
  uint32_t to_ms = 0;
  bool operator==(const WindowSpan&) const = default;
};

// End of a window that has no closing time in the list.
inline constexpr uint32_t kOpenWindowEnd = 400000;

// The windows a secondaries drum's times make, in list order.
std::vector<WindowSpan> SecondaryWindows(const std::vector<uint32_t>& times);

// The windows that choose drum `drum`'s sample in a pattern as the render
// plays it: those its half's secondaries drum makes (pattern/steering.h),
// or none.
std::vector<WindowSpan> SecondaryWindowsFor(const PatternHeader& header, const PatternBody& body,
                                            int drum);

class SecondaryWindow {
 public:
  // One window per track: it only moves forward, so a hit earlier than the
  // one before it does not move it back.
  explicit SecondaryWindow(std::vector<WindowSpan> windows) : windows_(std::move(windows)) {}

  // Brings the window up to the hit and tells whether the hit lies strictly
  // inside it.
  bool TakesSecondary(uint32_t hit_ms);

 private:
  std::vector<WindowSpan> windows_;
  size_t current_ = 0;
};

}  // namespace tamboro
