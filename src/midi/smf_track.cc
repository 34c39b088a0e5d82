/*
 * Writes a Standard MIDI File in format 1. Each SmfTrack gathers events with a tick and an order
 * key; the name, tempo and time signature events sit at tick 0. Chunk sorts them by tick, then by
 * order, then by insertion. It writes each with the delta from the one before and closes with an
 * end-of-track event inside an MTrk chunk. SmfFileBytes writes the MThd header and appends each
 * track's chunk, stopping at the first that fails.
 */
#include "midi/smf_track.h"

#include <algorithm>

namespace tamboro {
namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kNoteOffStatus = 0x80;
constexpr uint8_t kNoteOnStatus = 0x90;
constexpr uint8_t kNoteOffVelocity = 0x40;
constexpr uint8_t kClocksPerClick = 24;   // a metronome click per quarter note
constexpr uint8_t kThirtySecondsPerQuarter = 8;
// The largest value that four bytes of variable length hold: 28 bits.
constexpr uint64_t kLongestDelta = 0x0FFFFFFF;  // four 7-bit groups
constexpr uint16_t kFormatOne = 1;

// Writes the low `bytes` bytes of value, high first: 500000 in 3 bytes gives 0x07 0xA1 0x20.
void PutBigEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Seven bits a byte, most significant first, the high bit on all but the last.
void PutVariableLength(std::string& out, uint64_t value) {
  // Groups are gathered low first and written in reverse; for 200 they are 0x48 then 0x01, written
  // as 0x81 0x48. Five groups hold 35 bits; a delta of 0 is the single byte 0x00.
  char groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value > 0);
  while (n > 1) out += static_cast<char>(groups[--n] | 0x80);
  out += groups[0];
}

std::string MetaEvent(uint8_t type, std::string_view data) {
  std::string e;
  e += static_cast<char>(kMeta);
  e += static_cast<char>(type);
  PutVariableLength(e, data.size());
  e += data;
  return e;
}

std::string ChannelEvent(uint8_t status, int channel, int key, int value) {
  std::string e;
  // The low four bits of the status carry the channel; key and value are cut to 7 bits.
  e += static_cast<char>(status | (channel & 0x0F));
  e += static_cast<char>(key & 0x7F);
  e += static_cast<char>(value & 0x7F);
  return e;
}

}  // namespace

void SmfTrack::Name(std::string_view name) {
  events_.push_back({0, Order::kMeta, MetaEvent(kMetaTrackName, name)});
}

void SmfTrack::Tempo(uint32_t micros_per_quarter) {
  std::string data;
  PutBigEndian(data, micros_per_quarter, 3);
  events_.push_back({0, Order::kMeta, MetaEvent(kMetaTempo, data)});
}

// The beat unit is given as an exponent of two, so 4/4 is (4, 2).
void SmfTrack::TimeSignature(int beats_per_bar, int beat_unit_power_of_two) {
  std::string data;
  data += static_cast<char>(beats_per_bar);
  data += static_cast<char>(beat_unit_power_of_two);
  data += static_cast<char>(kClocksPerClick);
  data += static_cast<char>(kThirtySecondsPerQuarter);
  events_.push_back({0, Order::kMeta, MetaEvent(kMetaTimeSignature, data)});
}

void SmfTrack::Note(int channel, int note, int velocity, uint64_t on, uint64_t off) {
  events_.push_back({on, Order::kNoteOn, ChannelEvent(kNoteOnStatus, channel, note, velocity)});
  // Both ends are added now, and Chunk's sort puts each where its tick belongs.
  events_.push_back({off, Order::kNoteOff, ChannelEvent(kNoteOffStatus, channel, note, kNoteOffVelocity)});
}

bool SmfTrack::Chunk(std::string* bytes, std::string* error) const {
  std::vector<const Event*> sorted;
  for (const Event& e : events_) sorted.push_back(&e);
  // Stable, so events with the same tick and order keep the order in which they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
    return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
  });
  std::string body;
  uint64_t now = 0;
  for (const Event* e : sorted) {
    // Sorted ticks never fall below now, so the difference does not wrap.
    if (e->tick - now > kLongestDelta) {
      *error = "two events lie " + std::to_string(e->tick - now) +
               " ticks apart, more than a MIDI delta time holds";
      return false;
    }
    PutVariableLength(body, e->tick - now);
    body += e->bytes;
    now = e->tick;
  }
  // The end-of-track event follows the last event with no delay.
  PutVariableLength(body, 0);
  body += MetaEvent(kMetaEndOfTrack, {});
  std::string chunk = "MTrk";
  // The length counts the body only, not the eight bytes of tag and length.
  PutBigEndian(chunk, body.size(), 4);
  *bytes = chunk + body;
  return true;
}

bool SmfFileBytes(int ticks_per_quarter, const std::vector<SmfTrack>& tracks, std::string* bytes,
                  std::string* error) {
  // The header's body is three 16-bit fields: format, track count and division.
  constexpr uint32_t kHeaderLength = 6;
  std::string out = "MThd";
  PutBigEndian(out, kHeaderLength, 4);
  PutBigEndian(out, kFormatOne, 2);
  PutBigEndian(out, tracks.size(), 2);
  PutBigEndian(out, static_cast<uint64_t>(ticks_per_quarter), 2);
  for (const SmfTrack& track : tracks) {
    std::string chunk;
    // On failure, *bytes is left as it was and error says why.
    if (!track.Chunk(&chunk, error)) return false;
    out += chunk;
  }
  *bytes = std::move(out);
  return true;
}

}  // namespace tamboro
