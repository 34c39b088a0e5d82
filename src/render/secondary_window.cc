#include "render/secondary_window.h"

#include "pattern/steering.h"

namespace tamboro {

std::vector<WindowSpan> SecondaryWindows(const std::vector<uint32_t>& times) {
  std::vector<WindowSpan> windows;
  for (size_t i = 0; i < times.size(); i += 2) {
    windows.push_back({times[i], i + 1 < times.size() ? times[i + 1] : kOpenWindowEnd});
  }
  return windows;
}

std::vector<WindowSpan> SecondaryWindowsFor(const PatternHeader& header, const PatternBody& body,
                                            int drum) {
  const std::vector<uint32_t>* times = SecondaryWindowTimes(header, body, drum);
  return times ? SecondaryWindows(*times) : std::vector<WindowSpan>{};
}

bool SecondaryWindow::TakesSecondary(uint32_t hit_ms) {
  if (windows_.empty()) return false;  // no windows: the window stays 0 to 0
  // The window moves on while it closes before the hit and another follows.
  while (windows_[current_].to_ms < hit_ms && current_ + 1 < windows_.size()) ++current_;
  const WindowSpan& window = windows_[current_];
  return window.from_ms < hit_ms && window.to_ms > hit_ms;
}

}  // namespace tamboro
