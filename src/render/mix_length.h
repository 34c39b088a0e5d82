#pragma once
// How long the mix is and where its sound sits (--length, --tail, --trim,
// --repeat, --align), and the arithmetic of it: bars of four beats at the
// tempo, frames at the mix's rate. Time 0 is the start of the file, where
// a hit at 0 ms sounds (in reverse mode without --align, 5 s before it).
//
//   ReadMixLength("8")     -> 8 bars
//   ReadMixLength("12.5s") -> 12.5 seconds

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamboro {

struct PatternHeader;
struct PatternBody;

// What becomes of the sound that rings past --length.
enum class Tail {
  kCut,   // the file ends at the length
  kKeep,  // the file runs on to the end of the last sound
  kWrap,  // folded into the start, so the file loops seamlessly
};

struct MixLength {
  double amount = 0;
  bool in_bars = true;  // else seconds
};

// The bounds of a length: a bar at 400 BPM is 0.6 s; six hours is the
// latest hit a pattern holds.
inline constexpr double kShortestLengthSeconds = 0.01;
inline constexpr double kLongestLengthSeconds = 6 * 3600;
inline constexpr double kMostBars = 4096;
inline constexpr int kMostRepeats = 64;

// "8" (bars, more than 0 and at most kMostBars) or "12.5s" (seconds,
// within the bounds); none for anything else.
std::optional<MixLength> ReadMixLength(std::string_view text);

struct LengthShape {
  std::optional<MixLength> length;  // --length
  Tail tail = Tail::kCut;           // --tail, with a length
  bool trim = false;                // --trim: end at the last sound above -90 dBFS
  int repeat = 1;                   // --repeat: the performance this many times
  bool align = false;               // --align: reverse mode's sound at the hits' times

  // Whether any of it was asked: without, the mix is left as it is.
  bool asked() const { return length || trim || repeat > 1 || align; }
  // Whether it counts in bars: a length in bars, or repeats of the
  // pattern's own bars.
  bool needs_tempo() const { return length ? length->in_bars : repeat > 1; }
};

// A bar of four beats.
double BarSeconds(double bpm);

// Where each repeat starts after the one before: the length, or without
// one the end of the last bar holding a hit (one bar when none sounds).
// Bars need the tempo; none when they have none.
std::optional<double> PerformanceSeconds(const LengthShape& shape, std::optional<double> bpm,
                                         std::optional<uint32_t> last_onset_ms);

// The latest hit that sounds (a steering drum's open windows only), if any.
std::optional<uint32_t> LastOnsetMs(const PatternHeader& header, const PatternBody& body);

// Seconds as frames at the rate, to the nearest.
int64_t FramesAt(double seconds, int rate);

// Times a length must double to reach `frames`: 0 when it does already.
int FoldsToCover(int64_t length, int64_t frames);

}  // namespace tamboro
