#pragma once
// The bytes of a Standard MIDI File: tracks of timed events, and the file
// of format 1 that holds them. Events are given at absolute ticks, in any
// order; at one tick, meta events come first, then note-offs, then
// note-ons, so a note that ends where the next begins does not cut it.
//
//   SmfTrack drums;
//   drums.Name("kick");
//   drums.Note(9, 36, 100, 0, 240);
//   std::string bytes;
//   if (!SmfFileBytes(960, {tempo, drums}, &bytes, &error)) ...

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamboro {

class SmfTrack {
 public:
  // Meta events at tick 0: the track's name, the tempo, a time signature.
  void Name(std::string_view name);
  void Tempo(uint32_t micros_per_quarter);
  void TimeSignature(int beats_per_bar, int beat_unit_power_of_two);
  // A note on `channel` (0-15) from tick `on` to tick `off`.
  void Note(int channel, int note, int velocity, uint64_t on, uint64_t off);

  // The track chunk ("MTrk", length, events, end of track). False when two
  // events lie further apart than a delta time can say (2^28 - 1 ticks).
  bool Chunk(std::string* bytes, std::string* error) const;

 private:
  enum class Order { kMeta, kNoteOff, kNoteOn };
  struct Event {
    uint64_t tick;
    Order order;
    std::string bytes;
  };
  std::vector<Event> events_;
};

// A format 1 file: header chunk, then the tracks in order (the first is the
// tempo track).
bool SmfFileBytes(int ticks_per_quarter, const std::vector<SmfTrack>& tracks, std::string* bytes,
                  std::string* error);

}  // namespace tamboro
