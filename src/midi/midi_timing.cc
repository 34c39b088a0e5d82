#include "midi/midi_timing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tamboro {
namespace {

constexpr double kMicrosPerMinute = 60e6;
constexpr uint64_t kMicrosPerMs = 1000;
constexpr uint32_t kLargestTempo = 0xFFFFFF;  // 24 bits
constexpr int kLargestDivision = 0x7FFF;      // the top bit would mean SMPTE time
// Ticks no longer than this many microseconds keep notes within the shift.
constexpr uint64_t kLongestTickMicros = static_cast<uint64_t>(2 * kLargestNoteShiftMs * kMicrosPerMs);

}  // namespace

bool TimingForTempo(double bpm, MidiTiming* timing, std::string* error) {
  std::ostringstream why;
  if (!std::isfinite(bpm) || bpm <= 0) {
    why << "the tempo must be a positive number of beats per minute, not " << bpm;
    *error = why.str();
    return false;
  }
  const double micros = std::round(kMicrosPerMinute / bpm);
  if (micros > kLargestTempo) {
    why << "a tempo of " << bpm << " BPM is too slow for a MIDI file (the slowest is "
        << kMicrosPerMinute / kLargestTempo << " BPM)";
    *error = why.str();
    return false;
  }
  MidiTiming t;
  t.micros_per_quarter = static_cast<uint32_t>(std::max(1.0, micros));
  const uint64_t needed = (t.micros_per_quarter + kLongestTickMicros - 1) / kLongestTickMicros;
  t.ticks_per_quarter = std::max<int>(kCommonTicksPerQuarter, static_cast<int>(needed));
  if (t.ticks_per_quarter > kLargestDivision) {  // cannot happen below the 24-bit bound
    why << "a tempo of " << bpm << " BPM needs " << t.ticks_per_quarter
        << " ticks per quarter note, more than a MIDI file holds";
    *error = why.str();
    return false;
  }
  *timing = t;
  return true;
}

uint64_t TickAt(const MidiTiming& timing, uint64_t ms) {
  // ms * 1000 * ticks / micros, rounded to nearest, in whole numbers: at most
  // 2^32 ms * 1000 * 2^15 fits in 64 bits.
  const uint64_t numerator = ms * kMicrosPerMs * static_cast<uint64_t>(timing.ticks_per_quarter);
  return (2 * numerator + timing.micros_per_quarter) / (2 * uint64_t{timing.micros_per_quarter});
}

double MsAtTick(const MidiTiming& timing, uint64_t tick) {
  return static_cast<double>(tick) * timing.micros_per_quarter / timing.ticks_per_quarter /
         kMicrosPerMs;
}

}  // namespace tamboro
