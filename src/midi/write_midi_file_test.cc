/*
 * Checks WriteMidiFile against independent readers: a Python script using mido prints the file's
 * contents as lines, which ReadWithMido parses into a MidoView, and fluidsynth renders a file to
 * WAV whose onsets Onsets finds. The fixture fills a pattern header and body, placing sample names
 * through SampleSlot, then each test writes a file and compares tracks, names, keys and times with
 * the hits it set. Checks that need mido or fluidsynth skip on Windows after the summary is
 * checked.
 */
#include "midi/write_midi_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "midi/midi_timing.h"
#include "platform/this_system.h"
#include "support/missing_tool.h"
#include "support/require_tool.h"
#include "support/sound_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::kPython;
// TAMBORO_SOURCE_DIR is pasted in as a string literal, so the script is read from the source tree.
constexpr char kMidiDump[] = TAMBORO_SOURCE_DIR "/tests/support/midi_dump.py";

struct Ran {
  // Stays -1 when popen fails, so a caller's check for 0 fails with no output.
  int status = -1;
  std::string out;
};

// Runs a shell command line (our own temporary paths only) with stderr kept.
Ran Shell(const std::string& command) {
  Ran ran;
  // Stderr is merged in so a failing tool's message reaches the assertion text.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, n);
  // The raw status from pclose; only 0 counts as a clean exit in the callers.
  ran.status = ::pclose(pipe);
  return ran;
}

struct ReadNote {
  int track, channel, key, velocity;
  double on_ms, off_ms;
};

// The file as mido reads it.
struct MidoView {
  int format = -1;
  int division = 0;
  int tracks = 0;
  std::vector<std::string> tempos;           // "track tick micros"
  std::map<int, std::string> names;          // by track
  std::vector<ReadNote> notes;
  std::vector<std::string> others;
};

// For "note track=2 key=38 velocity=100", Field(line, "key") gives "38": start skips the leading
// space and the "=". A missing key gives "", and a last field with no space after it runs to the
// line's end, since find returns npos.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  // The leading space in the search keeps "key" from matching the tail of a longer name.
  const size_t start = at + key.size() + 2;
  return line.substr(start, line.find(' ', start) - start);
}

::testing::AssertionResult ReadWithMido(const std::string& path, MidoView* view) {
  ::testing::AssertionResult mido = testing::RequirePythonModule("mido", "python3-mido");
  if (!mido) return mido;
  // Both paths go in single quotes because test folders and the script path may hold spaces.
  const Ran ran = Shell(std::string(kPython) + " '" + kMidiDump + "' '" + path + "'");
  if (ran.status != 0) return ::testing::AssertionFailure() << "mido cannot read the file: " << ran.out;
  std::istringstream lines(ran.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "format") words >> view->format;
    if (kind == "division") words >> view->division;
    if (kind == "tracks") words >> view->tracks;
    if (kind == "tempo") {
      // Kept as "track tick micros" so a whole tempo event compares as one string.
      view->tempos.push_back(Field(line, "track") + " " + Field(line, "tick") + " " + Field(line, "micros"));
    }
    if (kind == "name") {
      // Searching from index 5 skips "name " and finds the space after the track field, so the
      // rest of the line, spaces and all, is the name, as "Snare 1" needs.
      const size_t space = line.find(' ', 5);
      view->names[std::stoi(Field(line, "track"))] = line.substr(space + 1);
    }
    if (kind == "note") {
      view->notes.push_back({std::stoi(Field(line, "track")), std::stoi(Field(line, "channel")),
                             std::stoi(Field(line, "key")), std::stoi(Field(line, "velocity")),
                             std::stod(Field(line, "on_ms")), std::stod(Field(line, "off_ms"))});
    }
    // Any event the script does not classify is kept whole so a failing test can show it.
    if (kind == "other") view->others.push_back(line);
  }
  return ::testing::AssertionSuccess();
}

std::vector<ReadNote> NotesOfTrack(const MidoView& view, int track) {
  std::vector<ReadNote> notes;
  for (const ReadNote& n : view.notes) {
    if (n.track == track) notes.push_back(n);
  }
  return notes;
}

std::string ReadAll(const std::string& path) {
  // Binary mode so the bytes come back unchanged.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WriteMidiFileTest : public ::testing::Test {
 protected:
  // The slot depends on header_'s layout, so a test that replaces header_ must do so before
  // calling this.
  void SetSample(int drum, bool secondary, const std::string& name) {
    const int slot = SampleSlot(header_.new_layout, drum, secondary);
    body_.samples[slot] = name;
    // The sample counts only with its present flag set.
    body_.sample_present[slot] = 1;
  }

  testing::TestFolder dir_;
  // New layout by default; the tests that use the old layout overwrite it before any SetSample.
  PatternHeader header_{true, kNewLayoutDrums, 0, 0};
  PatternBody body_;
};

// One pattern that exercises every rule: note per sample, secondary windows
// steered by drum 5, a drum without a sample, hits out of order and
// repeated, the note map, notes cut short by the next hit.
TEST_F(WriteMidiFileTest, MidoReadsTracksNamesNotesAndTimesAsRecorded) {
  // Drums are numbered from 1 here but index hits from 0: drum 1 is hits[0].
  SetSample(1, false, "Samples\\kick.wav");
  // Out of order, one twice; the hit at 1000 ms falls in drum 5's window and
  // the kick has no secondary sample, so the audio leaves it out.
  body_.hits[0] = {1000, 0, 500, 1500, 1500};
  SetSample(2, false, "Samples\\Snare 1.wav");
  SetSample(2, true, "Samples\\rimshot.wav");
  body_.hits[1] = {500, 1000, 1500};
  body_.hits[4] = {700, 1300};  // drum 5 steers: a window from 700 to 1300 ms
  body_.secondary5 = 1;
  SetSample(3, false, "Kits/Closed Hat.aif");
  body_.hits[2] = {0, 60, 250, 251, 503};  // the next hit comes before a sixteenth ends
  body_.hits[3] = {100, 200};              // drum 4 names no sample: silent, no notes
  SetSample(6, false, "zap.wav");          // no word for it: the map's note
  body_.hits[5] = {333};
  SetSample(10, false, "Ride.wav");  // drum 10 does not steer: its hits sound
  body_.hits[9] = {1234};
  MidiOptions options;
  options.bpm = 97.3;
  // Index 5, like hits[5], is drum 6 ("zap"), which matches no drum word, so its notes take key
  // 60.
  options.map.notes[5] = 60;

  const std::string path = dir_.path() + "song.mid";
  MidiSummary summary;
  std::string error;
  ASSERT_TRUE(WriteMidiFile(header_, body_, options, path, &summary, &error)) << error;
  EXPECT_EQ(summary.source, TempoSource::kGiven);
  // Drums 1, 2, 3, 6 and 10 have samples; drums 4 and 5 do not, so they give no track.
  EXPECT_EQ(summary.drum_tracks, 5);
  // Kick 3 (1000 ms left out, the repeated 1500 once), snare 3, hat 5, zap 1, ride 1.
  EXPECT_EQ(summary.notes, 3 + 3 + 5 + 1 + 1);

  // Skipping after the write keeps the summary checks on every system.
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "mido, the independent reader, is the Linux tests' own";
  MidoView view;
  ASSERT_TRUE(ReadWithMido(path, &view));
  EXPECT_EQ(view.format, 1);
  EXPECT_EQ(view.division, summary.ticks_per_quarter);
  EXPECT_GE(view.division, kCommonTicksPerQuarter);
  // The five drum tracks plus the tempo track.
  EXPECT_EQ(view.tracks, 6);
  // 60e6 / 97.3 = 616649.54, written as 616650.
  EXPECT_EQ(view.tempos, (std::vector<std::string>{"0 0 616650"}));  // 60e6 / 97.3
  // Names drop folder and extension whichever separator the path uses: "Kits/Closed Hat.aif"
  // becomes "Closed Hat".
  EXPECT_EQ(view.names, (std::map<int, std::string>{
                            {1, "kick"}, {2, "Snare 1"}, {3, "Closed Hat"}, {4, "zap"}, {5, "Ride"}}));
  EXPECT_TRUE(view.others.empty()) << view.others.front();

  // About 154.2 ms at 97.3 BPM.
  const double sixteenth = 60000.0 / 97.3 / 4;
  struct Expected {
    int track;
    int key;
    double on;
    double off;
  };
  // The hat at 0 ends at 60 and the one at 250 ends at 251, since the next hit comes before a
  // sixteenth passes; the snare at 1000 takes the secondary (rimshot) key 37.
  const Expected expected[] = {
      {1, 36, 0, sixteenth},       {1, 36, 500, 500 + sixteenth},
      {1, 36, 1500, 1500 + sixteenth},
      {2, 38, 500, 500 + sixteenth},   {2, 37, 1000, 1000 + sixteenth},  // inside the window
      {2, 38, 1500, 1500 + sixteenth},
      {3, 42, 0, 60},              {3, 42, 60, 60 + sixteenth},
      {3, 42, 250, 251},           {3, 42, 251, 251 + sixteenth},
      {3, 42, 503, 503 + sixteenth},
      {4, 60, 333, 333 + sixteenth},
      {5, 51, 1234, 1234 + sixteenth},
  };
  // The exact count rules out extra notes that the per-note search below would not notice.
  ASSERT_EQ(view.notes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const std::vector<ReadNote> track = NotesOfTrack(view, e.track);
    bool found = false;
    for (const ReadNote& n : track) {
      // A note matches by its start within kLargestNoteShiftMs; the hats at 250 and 251 ms are 1
      // ms apart, so each finds only its own note while that bound stays below half a millisecond.
      if (std::fabs(n.on_ms - e.on) > kLargestNoteShiftMs) continue;
      found = true;
      EXPECT_EQ(n.key, e.key) << "track " << e.track << " at " << e.on;
      EXPECT_EQ(n.channel, kPercussionChannel);
      EXPECT_EQ(n.velocity, kNoteVelocity);
      EXPECT_NEAR(n.off_ms, e.off, kLargestNoteShiftMs) << "track " << e.track << " at " << e.on;
    }
    EXPECT_TRUE(found) << "no note on track " << e.track << " at " << e.on << " ms";
  }
}

// Reverse shifts the audio, never the pattern: the notes keep the times the
// pattern holds, which are all MidiFileBytes is given; the tempo is heard.
TEST_F(WriteMidiFileTest, WithoutAGivenTempoTheFileTakesTheHeardOne) {
  header_ = PatternHeader{false, kOldLayoutDrums, 0, 0};
  SetSample(1, false, "kick.wav");
  SetSample(2, false, "snare.wav");
  SetSample(3, false, "hat.wav");
  // At 90 BPM a beat is 666.67 ms; 32 beats give 16 kicks on even beats, 16 snares on odd beats
  // and 64 hats on every half beat, enough for the estimate.
  const double beat = 60000.0 / 90;
  for (int b = 0; b < 32; ++b) {
    if (b % 2 == 0) body_.hits[0].push_back(static_cast<uint32_t>(std::lround(b * beat)));
    if (b % 2 == 1) body_.hits[1].push_back(static_cast<uint32_t>(std::lround(b * beat)));
    for (int half : {0, 1}) {
      body_.hits[2].push_back(static_cast<uint32_t>(std::lround((b + 0.5 * half) * beat)));
    }
  }
  const std::string path = dir_.path() + "heard.mid";
  MidiSummary summary;
  std::string error;
  ASSERT_TRUE(WriteMidiFile(header_, body_, {}, path, &summary, &error)) << error;
  EXPECT_EQ(summary.source, TempoSource::kEstimated);
  EXPECT_NEAR(summary.bpm, 90, 1);

  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "mido, the independent reader, is the Linux tests' own";
  MidoView view;
  ASSERT_TRUE(ReadWithMido(path, &view));
  ASSERT_EQ(view.tempos.size(), 1u);
  // The micros are the last word of the "track tick micros" string.
  const double micros = std::stod(view.tempos[0].substr(view.tempos[0].rfind(' ') + 1));
  // The written tempo is whole microseconds, so converting back to BPM lands within 0.01 of the
  // summary.
  EXPECT_NEAR(60e6 / micros, summary.bpm, 0.01);
  EXPECT_EQ(view.notes.size(), body_.hits[0].size() + body_.hits[1].size() + body_.hits[2].size());
  for (const ReadNote& n : view.notes) {
    // Track n holds drum n's notes here because drums 1 to 3 all have samples, so n - 1 indexes
    // hits.
    const std::vector<uint32_t>& hits = body_.hits[n.track - 1];
    bool near = false;
    for (uint32_t hit : hits) near = near || std::fabs(n.on_ms - hit) <= kLargestNoteShiftMs;
    EXPECT_TRUE(near) << "track " << n.track << " note at " << n.on_ms << " ms";
  }

  // Too few hits to hear a tempo: the default one.
  body_.hits = {};
  // Two hits are too few to hear a tempo; the same path is written over.
  body_.hits[0] = {0, 1000};
  ASSERT_TRUE(WriteMidiFile(header_, body_, {}, path, &summary, &error)) << error;
  EXPECT_EQ(summary.source, TempoSource::kDefault);
  EXPECT_EQ(summary.bpm, kDefaultMidiBpm);
}

TEST_F(WriteMidiFileTest, AFileIsWrittenWholeOrNotAtAll) {
  SetSample(1, false, "kick.wav");
  body_.hits[0] = {0, 500};
  const std::string path = dir_.path() + "song.mid";
  std::ofstream(path) << "earlier";
  std::string error;
  MidiOptions options;
  // The tempo field holds microseconds per quarter in three bytes, at most 16777215, so the
  // slowest tempo is 60e6 / 16777215, about 3.57628 BPM.
  options.bpm = 3.5;  // too slow for the file's tempo field
  EXPECT_FALSE(WriteMidiFile(header_, body_, options, path, nullptr, &error));
  EXPECT_EQ(error, "Cannot make the MIDI file " + path +
                       ": a tempo of 3.5 BPM is too slow for a MIDI file (the slowest is 3.57628 BPM)");
  // The tempo fails before the output file is opened, so the earlier content stays.
  EXPECT_EQ(ReadAll(path), "earlier");

  const std::string nowhere = dir_.path() + "no such folder/song.mid";
  // Opening fails in a missing folder; the error must name the path.
  EXPECT_FALSE(WriteMidiFile(header_, body_, {}, nowhere, nullptr, &error));
  EXPECT_NE(error.find(nowhere), std::string::npos) << error;
}

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kRate = 44100;

// Where the sound starts anew: a millisecond whose peak rises well above the
// peaks just before it, with a pause after each, so a decaying drum is one
// onset. Times in ms, to the sample.
std::vector<double> Onsets(const testing::Pcm16& sound) {
  // 44 samples, a little under a millisecond at 44100 Hz; onset times still use the exact rate.
  constexpr int kFrame = kRate / 1000;
  constexpr int kLookBackFrames = 20;
  constexpr int kPauseFrames = 150;
  constexpr double kRise = 4.0;
  constexpr double kFloorShare = 0.02;
  // A partial frame at the end is dropped.
  std::vector<int> peaks(static_cast<size_t>(sound.frames() / kFrame), 0);
  int loudest = 0;
  for (size_t f = 0; f < peaks.size(); ++f) {
    for (int i = 0; i < kFrame * sound.channels; ++i) {
      // Samples interleave channels, so a frame's peak covers every channel.
      peaks[f] = std::max(peaks[f], std::abs(int{sound.samples[f * kFrame * sound.channels + i]}));
    }
    loudest = std::max(loudest, peaks[f]);
  }
  std::vector<double> onsets;
  // Frame 0 is never an onset, as it has nothing before it to rise from.
  for (size_t f = 1; f < peaks.size(); ++f) {
    int before = 0;
    // The look-back window is clamped at frame 0 near the start.
    for (size_t b = f > kLookBackFrames ? f - kLookBackFrames : 0; b < f; ++b) before = std::max(before, peaks[b]);
    // With the loudest peak at 20000 the floor is 400; with 1000 in the last 20 frames the bar is
    // 4000.
    const double threshold = std::max(kFloorShare * loudest, kRise * before);
    if (peaks[f] <= threshold) continue;
    int64_t at = static_cast<int64_t>(f) * kFrame;
    // Walks forward from the frame's first sample to the first channel-0 sample above a quarter of
    // the bar (1000 in that example), placing the onset to the sample.
    while (std::abs(int{sound.samples[at * sound.channels]}) <= threshold / kRise &&
           at + 1 < static_cast<int64_t>(f + 1) * kFrame) {
      ++at;
    }
    onsets.push_back(at * 1000.0 / kRate);
    // Together with the loop's increment, the next frame checked is 151 frames on, so a drum's
    // decay is not counted again.
    f += kPauseFrames;
  }
  return onsets;
}

// The file played by a General MIDI synthesiser sounds where the hits are.
TEST_F(WriteMidiFileTest, FluidsynthPlaysTheHitsWhereTheyWereRecorded) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "fluidsynth is the Linux tests' own";
  ASSERT_TRUE(testing::RequireTool("fluidsynth", "fluidsynth"));
  ASSERT_TRUE(testing::RequireFile(kSoundFont, "fluid-soundfont-gm"));
  header_ = PatternHeader{false, kOldLayoutDrums, 0, 0};
  SetSample(1, false, "kick.wav");
  SetSample(2, false, "snare.wav");
  SetSample(3, false, "closed hat.wav");
  SetSample(4, false, "rim.wav");
  SetSample(5, false, "cowbell.wav");
  body_.hits[0] = {250, 2757};
  body_.hits[1] = {751};
  body_.hits[2] = {1253, 1754};
  body_.hits[3] = {2255};
  body_.hits[4] = {3259};
  // All drums' hits in time order, as Onsets reports them.
  const std::vector<double> expected = {250, 751, 1253, 1754, 2255, 2757, 3259};
  const std::string mid = dir_.path() + "hits.mid";
  const std::string wav = dir_.path() + "hits.wav";
  std::string error;
  MidiOptions options;
  options.bpm = 113;
  ASSERT_TRUE(WriteMidiFile(header_, body_, options, mid, nullptr, &error)) << error;

  // -n and -i turn off MIDI input and the shell, -F renders to the WAV file and -r sets its rate
  // to match kRate.
  const Ran ran = Shell("fluidsynth -ni -F '" + wav + "' -r " + std::to_string(kRate) +
                        " '" + kSoundFont + "' '" + mid + "'");
  ASSERT_EQ(ran.status, 0) << ran.out;
  const testing::Pcm16 sound = testing::ReadPcm16(wav);
  // A channel count of 0 is how an unread WAV shows here.
  ASSERT_GT(sound.channels, 0) << "cannot read " << wav;
  ASSERT_EQ(sound.rate, kRate);
  const std::vector<double> onsets = Onsets(sound);
  ASSERT_EQ(onsets.size(), expected.size()) << ::testing::PrintToString(onsets);
  // Onsets come from the rendered sound, so a 10 ms tolerance is allowed rather than the file's
  // 0.5 ms.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(onsets[i], expected[i], 10.0);
}

}  // namespace
}  // namespace tamboro
