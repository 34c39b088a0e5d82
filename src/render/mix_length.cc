/*
 * Reads --length text into a MixLength and does the timing arithmetic of the mix: the seconds in a
 * bar at a tempo, and one performance's span from a length or from the last onset. It also turns
 * seconds into frames and counts the doublings that cover a frame count. PerformanceSeconds builds
 * on BarSeconds, and it takes LastOnsetMs's result as its onset.
 */
#include "render/mix_length.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pattern/tempo_estimate.h"

namespace tamboro {
namespace {

constexpr double kBeatsPerBar = 4;
constexpr double kSecondsPerMinute = 60;

}  // namespace

std::optional<MixLength> ReadMixLength(std::string_view text) {
  MixLength length;
  // A trailing 's' means seconds: "8s" is 8 seconds, while "8" is 8 bars.
  if (text.ends_with('s')) {
    length.in_bars = false;
    text.remove_suffix(1);
  }
  // Plain decimals only: no sign, no exponent, no "inf".
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  const std::string digits(text);
  char* end = nullptr;
  length.amount = std::strtod(digits.c_str(), &end);
  // Rejects text that strtod does not read to the end, such as "1.2.3", where it stops at the
  // second dot.
  if (end != digits.c_str() + digits.size()) return std::nullopt;
  const bool within = length.in_bars ? length.amount > 0 && length.amount <= kMostBars
                                     : length.amount >= kShortestLengthSeconds &&
                                           length.amount <= kLongestLengthSeconds;
  if (!within) return std::nullopt;
  return length;
}

double BarSeconds(double bpm) { return kBeatsPerBar * kSecondsPerMinute / bpm; }

std::optional<double> PerformanceSeconds(const LengthShape& shape, std::optional<double> bpm,
                                         std::optional<uint32_t> last_onset_ms) {
  if (shape.length && !shape.length->in_bars) return shape.length->amount;
  if (!bpm || *bpm <= 0) return std::nullopt;
  const double bar = BarSeconds(*bpm);
  if (shape.length) return shape.length->amount * bar;
  // A hit on a bar line opens that bar.
  const double bars = last_onset_ms ? std::floor(*last_onset_ms * 0.001 / bar) + 1 : 1;
  return bars * bar;
}

std::optional<uint32_t> LastOnsetMs(const PatternHeader& header, const PatternBody& body) {
  const std::vector<uint32_t> onsets = PatternOnsets(header, body);
  if (onsets.empty()) return std::nullopt;
  return *std::max_element(onsets.begin(), onsets.end());
}

int64_t FramesAt(double seconds, int rate) { return std::llround(seconds * rate); }

int FoldsToCover(int64_t length, int64_t frames) {
  int folds = 0;
  // For example, a length of 100 against 201 frames doubles to 200 and then 400: two folds. A
  // length of 0 or less stops the loop at once.
  for (int64_t covered = length; covered > 0 && covered < frames; covered *= 2) ++folds;
  return folds;
}

}  // namespace tamboro
