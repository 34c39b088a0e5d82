#include "pattern/drum_note.h"

#include <gtest/gtest.h>

#include <set>

#include "pattern/drums.h"

namespace tamboro {
namespace {

TEST(DrumNoteTest, TheSampleNameGivesTheNote) {
  struct Case {
    const char* name;
    std::optional<int> note;
  };
  const Case cases[] = {
      {"Samples\\kick.wav", 36},
      {"Kits/808/BassDrum 01.aif", 36},
      {"BD808.wav", 36},
      {"KICK_HARD.WAV", 36},
      {"snare.wav", 38},
      {"Snare Rim.wav", 37},  // the rim, not the snare
      {"rimshot.wav", 37},
      {"HandClap.wav", 39},
      {"Closed HiHat 2.wav", 42},
      {"hh.wav", 42},  // a hat that says neither open nor closed
      {"PedalHat.wav", 44},
      {"open-hat.wav", 46},
      {"OHH_long.wav", 46},
      {"Crash Cymbal.wav", 49},
      {"RIDE.wav", 51},
      {"cowbell.wav", 56},
      {"Floor Tom.wav", 41},
      {"High Floor Tom.wav", 43},
      {"Low Tom.wav", 45},
      {"tom.wav", 47},
      {"Mid Tom.wav", 47},
      {"HiMidTom.wav", 48},
      {"hitom.wav", 50},
      {"Tom Hi.wav", 50},
      {"zap.wav", std::nullopt},
      {"kicker\\zap.wav", std::nullopt},  // the folder says nothing
      {"snares.wav", std::nullopt},      // whole words only
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NoteFromSampleName(c.name), c.note) << c.name;
}

// Instrument names as drum kits write them: the whole name, and how many of
// its words the role leaves over, so the closest name wins a role.
TEST(DrumNoteTest, AnInstrumentNameGivesTheNoteAndHowClose) {
  struct Case {
    const char* name;
    std::optional<int> note;
    int other_words;
  };
  const Case cases[] = {
      {"Hat Open", 46, 0},
      {"Hat Semi-Open", 46, 1},  // after "Hat Open"
      {"Sabian Hat Semi-Open", 46, 2},
      {"Hi-Hat Semiopen (Paiste Alpha Metal edge 14\")", 46, 6},
      {"Hi Hat Opened", 46, 0},
      {"VariBreaks Hat 1 Op", 46, 3},
      {"Hat Closed Bs", 42, 1},
      {"Pedal HH", 44, 0},
      {"Hi-Hat Pedal (Paiste Alpha Metal edge 14\")", 44, 5},
      {"Kick Stomp", 36, 1},  // no tom
      {"BassDrum", 36, 0},
      {"c3 - bass drum 1", 36, 3},
      {"Crash/Ride (Paiste Rude Crash/Ride 18\")", 49, 5},  // not cut at the slash
      {"Ride Bell", 53, 0},
      {"Tom 1", 50, 0},  // numbered from the highest
      {"Pearl Tom 2", 47, 1},
      {"Pearl Tom Floor", 41, 2},
      {"Snare Rimshot (Pearl Free Floating Maple 14x3.5)", 37, 9},
      {"Side Stick", 37, 0},
      {"Hand Clap", 39, 0},
      {"China (Paiste Alpha 18\")", 52, 3},
      {"17", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<NamedNote> named = NoteFromName(c.name);
    ASSERT_EQ(named.has_value(), c.note.has_value()) << c.name;
    if (!named) continue;
    EXPECT_EQ(named->note, *c.note) << c.name;
    EXPECT_EQ(named->other_words, c.other_words) << c.name;
  }
}

TEST(DrumNoteTest, TitleDropsFolderAndExtension) {
  EXPECT_EQ(SampleTitle("Samples\\Kit 1\\Closed Hat.wav"), "Closed Hat");
  EXPECT_EQ(SampleTitle("a/b/snare.v2.aiff"), "snare.v2");
  EXPECT_EQ(SampleTitle("kick"), "kick");
  EXPECT_EQ(SampleTitle(".hidden"), ".hidden");
  EXPECT_EQ(SampleTitle("Samples\\"), "");
}

TEST(DrumNoteTest, DefaultsAreAKitInOrderAndAllDiffer) {
  EXPECT_EQ(DefaultDrumNote(1), 36);
  EXPECT_EQ(DefaultDrumNote(2), 38);
  EXPECT_EQ(DefaultDrumNote(3), 42);
  std::set<int> notes;
  for (int drum = 1; drum <= kMaxDrums; ++drum) notes.insert(DefaultDrumNote(drum));
  EXPECT_EQ(notes.size(), static_cast<size_t>(kMaxDrums));
}

}  // namespace
}  // namespace tamboro
