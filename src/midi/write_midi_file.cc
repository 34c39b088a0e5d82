/*
 * Turns a drum pattern into the bytes of a format 1 MIDI file and writes them to a path.
 * MidiFileBytes picks a tempo (given, heard from the pattern's onsets, or the default), turns it
 * into tick timing, builds a tempo track followed by one DrumTrack per drum part from
 * PatternNotes, and has SmfFileBytes lay them out. WriteMidiFile builds all the bytes first and
 * only then opens the OutputFile, writes and commits it.
 */
#include "midi/write_midi_file.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "midi/midi_timing.h"
#include "midi/pattern_notes.h"
#include "midi/smf_track.h"
#include "pattern/tempo_estimate.h"
#include "platform/output_file.h"

namespace tamboro {
namespace {

constexpr int kBeatsPerBar = 4;
constexpr int kQuarterAsPowerOfTwo = 2;
constexpr int kSixteenthsPerQuarter = 4;

SmfTrack DrumTrack(const DrumPart& part, const MidiTiming& timing) {
  SmfTrack track;
  track.Name(part.name);
  // Integer division: 960 ticks per quarter gives 240 ticks a sixteenth.
  const uint64_t sixteenth = static_cast<uint64_t>(timing.ticks_per_quarter / kSixteenthsPerQuarter);
  const std::vector<DrumNote>& notes = part.notes;
  for (size_t i = 0; i < notes.size(); ++i) {
    const uint64_t on = TickAt(timing, notes[i].ms);
    uint64_t off = on + sixteenth;
    // Up to the drum's next hit at a later time, if that comes sooner.
    for (size_t j = i + 1; j < notes.size(); ++j) {
      const uint64_t next = TickAt(timing, notes[j].ms);
      // Entries at the same tick are passed over, so a repeated hit, or two hits rounding to one
      // tick, does not end the note where it starts. In the tests a hat at 250 ms is cut at the
      // hit at 251 ms.
      if (next > on) {
        off = std::min(off, next);
        break;
      }
    }
    track.Note(kPercussionChannel, notes[i].note, kNoteVelocity, on, off);
  }
  return track;
}

}  // namespace

bool MidiFileBytes(const PatternHeader& header, const PatternBody& body, const MidiOptions& options,
                   std::string* bytes, MidiSummary* summary, std::string* error) {
  MidiSummary made;
  if (options.bpm) {
    made.bpm = *options.bpm;
    made.source = TempoSource::kGiven;
  } else if (std::optional<double> heard = EstimateTempo(PatternOnsets(header, body))) {
    made.bpm = *heard;
    made.source = TempoSource::kEstimated;
  } else {
    made.bpm = kDefaultMidiBpm;
    made.source = TempoSource::kDefault;
  }
  MidiTiming timing;
  // A tempo the timing cannot hold (3.5 BPM in the tests) fails here, before any track is built.
  if (!TimingForTempo(made.bpm, &timing, error)) return false;
  made.ticks_per_quarter = timing.ticks_per_quarter;

  // Track 0 carries only the time signature and tempo, so the drum tracks are numbered from 1 in
  // the file.
  std::vector<SmfTrack> tracks(1);
  tracks[0].TimeSignature(kBeatsPerBar, kQuarterAsPowerOfTwo);
  tracks[0].Tempo(timing.micros_per_quarter);
  for (const DrumPart& part : PatternNotes(header, body, options.map)) {
    tracks.push_back(DrumTrack(part, timing));
    ++made.drum_tracks;
    made.notes += static_cast<int>(part.notes.size());
  }
  std::string why;
  // SmfFileBytes fails when two events lie too far apart for a delta time; the tempo is added
  // because it sets how many ticks the pattern spans.
  if (!SmfFileBytes(timing.ticks_per_quarter, tracks, bytes, &why)) {
    std::ostringstream text;
    text << "the pattern does not fit a MIDI file at " << made.bpm << " BPM: " << why;
    *error = text.str();
    return false;
  }
  // The summary is written only on success.
  if (summary) *summary = made;
  return true;
}

bool WriteMidiFile(const PatternHeader& header, const PatternBody& body, const MidiOptions& options,
                   const std::string& path, MidiSummary* summary, std::string* error,
                   const OnNameTaken& on_taken) {
  std::string bytes;
  std::string why;
  if (!MidiFileBytes(header, body, options, &bytes, summary, &why)) {
    *error = "Cannot make the MIDI file " + path + ": " + why;
    return false;
  }
  // Reached only once the bytes exist, so a failed tempo leaves a file already at the path
  // untouched.
  std::optional<OutputFile> out = OutputFile::Create(path, error, on_taken);
  if (!out) return false;
  return out->WriteAll(bytes.data(), bytes.size(), error) && out->Commit(error);
}

}  // namespace tamboro
