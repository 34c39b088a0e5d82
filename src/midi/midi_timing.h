#pragma once
// Milliseconds to MIDI ticks. A Standard MIDI File counts time in ticks per
// quarter note at a tempo in microseconds per quarter; a hit lands on the
// nearest tick, so a tick of at most 1 ms keeps every note within 0.5 ms
// of its recorded time. 960 ticks is the common division and fine from
// 60 BPM up; slower tempos get as many more as they need.
//
//   TimingForTempo(120) -> 500000 us per quarter, 960 ticks (0.52 ms each)
//   TimingForTempo(40)  -> 1500000 us per quarter, 1500 ticks (1 ms each)

#include <cstdint>
#include <string>

namespace tamboro {

inline constexpr int kCommonTicksPerQuarter = 960;
inline constexpr double kLargestNoteShiftMs = 0.5;

struct MidiTiming {
  uint32_t micros_per_quarter = 0;  // the tempo as the file stores it
  int ticks_per_quarter = 0;        // the header's division
};

// False, saying why, when `bpm` is not a positive number or is too slow for
// the file's 24-bit tempo (below about 3.6 BPM).
bool TimingForTempo(double bpm, MidiTiming* timing, std::string* error);

// The tick nearest to `ms`.
uint64_t TickAt(const MidiTiming& timing, uint64_t ms);

// The time of a tick, in ms.
double MsAtTick(const MidiTiming& timing, uint64_t tick);

}  // namespace tamboro
