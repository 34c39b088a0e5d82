// --midi and --midi-only from the binary, the file read back by mido (an
// independent reader).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/missing_tool.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// Runs the Python helper midi_dump.py on the file through the shell and returns all it prints,
// with standard error merged in by 2>&1 so a complaint from the reader shows up in the assertion
// messages. If popen fails the result is empty, and every later find in the dump then fails.
std::string MidoDump(const std::string& path) {
  const std::string command =
      std::string(testing::kPython) + " '" TAMBORO_SOURCE_DIR "/tests/support/midi_dump.py' '" + path + "' 2>&1";
  FILE* dump = popen(command.c_str(), "r");
  if (dump == nullptr) return "";
  std::string text;
  // fgets reads at most 511 characters at a time; a longer line arrives over several calls and is
  // joined unchanged.
  char line[512];
  while (std::fgets(line, sizeof line, dump)) text += line;
  pclose(dump);
  return text;
}

// Two samples in slots 0 and 2, and two drums struck: the first every 500 ms and the second 250 ms
// later. At 500 ms a beat the hits imply 120 BPM, which the --midi-only run below must estimate.
std::string Pattern() {
  return KtbBuilder::NewLayout()
      .Sample(0, "Samples\\Kick.wav")
      .Sample(2, "Samples\\snare.wav")
      .Hits(0, {0, 500, 1000, 1500})
      .Hits(1, {250, 750, 1250})
      .Build();
}

TEST(MidiE2eTest, MidiBesideTheAudioAndMidiAlone) {
  ASSERT_TRUE(testing::RequirePythonModule("mido", "python3-mido"));
  ProgramFolder folder;
  folder.WriteFile("Samples/Kick.wav", testing::WavBytes(testing::DecayingClick()));
  folder.WriteFile("Samples/snare.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());

  // At 120 BPM a quarter note lasts 500000 microseconds, the value the tempo event on track 0 must
  // carry; format 2 asks for a WAV mix.
  const ProgramRun run = folder.Run({"--midi", "--bpm", "120", pattern, "2"});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\nCreated\n([^\n]*)\\.wav\n"))) << run.out;
  // The MIDI file is expected beside the mix, under the mix's name with .mid in place of .wav.
  const std::string mid = std::string(m[1]) + ".mid";
  EXPECT_NE(run.out.find("\n\nMIDI: " + mid + " (120.0 BPM, given)"), std::string::npos) << run.out;
  const std::string dump = MidoDump(mid);
  EXPECT_NE(dump.find("format 1\n"), std::string::npos) << dump;
  // One tempo track plus one track per drum that was used; each track is named after its sample
  // file, with the folder and extension dropped.
  EXPECT_NE(dump.find("tracks 3\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("tempo track=0 tick=0 micros=500000\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("name track=1 Kick\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("name track=2 snare\n"), std::string::npos) << dump;
  // Channel 9 is the zero-based General MIDI percussion channel; keys 36 and 38 are its bass drum
  // and snare. Each hit's time is checked in milliseconds from the start.
  for (const char* note : {"key=36 velocity=100 on_ms=0.000", "key=36 velocity=100 on_ms=1500.000",
                           "key=38 velocity=100 on_ms=750.000"}) {
    EXPECT_NE(dump.find(std::string("channel=9 ") + note), std::string::npos) << note << "\n" << dump;
  }

  // --midi-only: the MIDI file where the audio would go, and nothing else.
  const ProgramRun alone = folder.Run({"--midi-only", pattern});
  // With no --bpm the tempo is estimated from the hits, so the reported value need only be within
  // 1 of 120.
  ASSERT_TRUE(std::regex_search(alone.out, m, std::regex("\n\nMIDI: ([^ ]*\\.mid) \\(([0-9.]+) BPM, estimated from the hits\\)")))
      << alone.out;
  EXPECT_NEAR(std::stod(m[2]), 120.0, 1.0);
  // No "Constructing" line shows that no audio was rendered for this run.
  EXPECT_EQ(alone.out.find("Constructing"), std::string::npos);
  int audio = 0;
  // Counts the WAVs named after the pattern. The first run made one, so a count of one means
  // --midi-only added none.
  for (const std::string& file : folder.Files()) audio += file.ends_with(".wav") && file.starts_with("song_");
  EXPECT_EQ(audio, 1);  // only the first run's
  EXPECT_NE(MidoDump(m[1]).find("tracks 3\n"), std::string::npos);
}

// An old five-drum pattern: the kit's order decides which sample is drum 1,
// for the stem and the MIDI track alike.
TEST(MidiE2eTest, OldLayoutStemsAndMidi) {
  ASSERT_TRUE(testing::RequirePythonModule("mido", "python3-mido"));
  ProgramFolder folder;
  folder.WriteFile("Samples/Kick.wav", testing::WavBytes(testing::DecayingClick()));
  // The 360 kit: the name in place 4 is drum 1's.
  const std::string pattern = folder.WriteFile(
      "old.ktb", KtbBuilder::OldLayout().Sample(3, "Samples\\Kick.wav").Hits(0, {0, 500, 1000}).Build());
  // --stems writes one file per drum, named as the mix plus _drumNN_ and the sample's name.
  const ProgramRun run = folder.Run({"--stems", "--midi", "--bpm", "90", pattern, "2"});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\nCreated\n([^\n]*)\.wav\n"))) << run.out;
  const std::string base = m[1];
  EXPECT_NE(run.out.find("\n\nStems:\n" + base + "_drum01_Kick.wav"), std::string::npos) << run.out;
  const std::string dump = MidoDump(base + ".mid");
  // Only drum 1 has hits, so there is the tempo track and one drum track.
  EXPECT_NE(dump.find("tracks 2\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("name track=1 Kick\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("key=36 velocity=100 on_ms=1000.00"), std::string::npos) << dump;  // within 0.5 ms
}

}  // namespace
}  // namespace tamboro
