#include "render/seconds_text.h"

#include <cstdio>

namespace tamboro {

std::string SecondsText(double seconds) {
  char text[64];  // any double below 1e50 seconds
  const int n = std::snprintf(text, sizeof text, "%f", seconds);
  if (n <= 0) return "0.000000";
  if (static_cast<size_t>(n) < sizeof text) return std::string(text, static_cast<size_t>(n));
  std::string long_text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(long_text.data(), long_text.size(), "%f", seconds);
  long_text.resize(static_cast<size_t>(n));
  return long_text;
}

std::string MillisecondsText(uint64_t ms) {
  // ms * 0.001 lies within a few units in the last place of ms / 1000,
  // which has three decimals: "%f" rounds it back to them, then "000".
  std::string text = std::to_string(ms / 1000);
  const auto thousandths = static_cast<unsigned>(ms % 1000);
  text += '.';
  text += static_cast<char>('0' + thousandths / 100);
  text += static_cast<char>('0' + thousandths / 10 % 10);
  text += static_cast<char>('0' + thousandths % 10);
  text += "000";
  return text;
}

std::string FramesText(int64_t frames) { return std::to_string(frames) + "s"; }

}  // namespace tamboro
