// Rendering with another kit, end to end. The small kits here are made of
// constant-level samples, so a hit's level in the output, read back by sox,
// says which sample played, at what gain and where it sat. Then a real
// Hydrogen kit plays the demo pattern.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "demo_kit.h"
#include "demo_pattern.h"
#include "support/ktb_builder.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;
using testing::Pcm16;

constexpr int kRate = 44100;
// The mix: every track at .60, panned by its balance b to (1-b)/2 on the
// left and (1+b)/2 on the right; a mono mix takes every track at .7.
constexpr double kTrack = 0.6;
constexpr double kMono = 0.7;

// The samples' levels, in 16-bit steps: no two alike, nor alike after the
// gains the kits give them.
constexpr int kKickSoft = 4000, kKickHard = 9000, kSnare = 7000, kClosedHat = 5000, kOpenHat = 6000;
constexpr int kRoom = 2500, kCowbell = 3000;

// A constant-level mono burst, 16-bit at 44100 Hz.
Pcm16 Burst(int level, double seconds) {
  Pcm16 s;
  s.samples.assign(static_cast<size_t>(seconds * kRate), static_cast<int16_t>(level));
  return s;
}

// Balances: drum 2 at 0.3, drum 3 at -0.8, the others centred.
std::string Config(bool stereo) {
  std::string config = std::string("kit=0\nformat=2\nstereo=") + (stereo ? "1" : "0") + "\n";
  for (const char* balance : {"0.0", "0.3", "-0.8", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}) {
    config += std::string("=") + balance + "\n";
  }
  return config + "reverse=0\nreverb=0\n";
}

// The patterns name samples no folder holds: the kit plays them all.
KtbBuilder FourDrums() {
  return KtbBuilder::NewLayout()
      .Sample(0, "Samples\\kick.wav")
      .Sample(2, "Samples\\snare.wav")
      .Sample(4, "Samples\\closed hat.wav")
      .Sample(6, "Samples\\open hat.wav");
}

// Kick at 100 ms, snare at 600, the open hat at 1100 (a second long) cut by
// the closed hat at 1500.
KtbBuilder HydrogenPattern() { return FourDrums().Hits(0, {100}).Hits(1, {600}).Hits(2, {1500}).Hits(3, {1100}); }

// And a cowbell at 2500 ms, which no kit here has.
KtbBuilder WithCowbell() { return HydrogenPattern().Sample(8, "Samples\\cowbell.wav").Hits(4, {2500}); }

// ---- Hydrogen kits: one kit in each of drumkit.xml's layouts ----

enum class Layout {
  kFilename,    // a <filename> in each <instrument>, no namespace
  kLayers,      // <layer>s, Hydrogen's namespace, roles from midiOutNote
  kComponents,  // <instrumentComponent>s wrapping the layers, <pan>
};

struct XmlInstrument {
  std::string name;
  std::string layers_name;  // kLayers' name, which says no role: the note does
  int note;
  double volume, gain;
  // kFilename: the one sample; else the layers and the first component's gain.
  std::string file;
  std::vector<std::string> layers;
  double component_gain;
};

std::string XmlLayer(const std::string& file, double min, double max, double gain) {
  char text[256];
  std::snprintf(text, sizeof text, "<layer><filename>%s</filename><min>%g</min><max>%g</max><gain>%g</gain></layer>",
                file.c_str(), min, max, gain);
  return text;
}

// Kick: two velocity layers, the hard one at 0.8 (the oldest layout plays
// kick_hard.wav alone). Snare: volume 0.5 times gain 1.5, and 0.8 more in
// the layer (or its component); panned -0.5. Closed hat panned -0.5; the
// open hat a 24-bit 48 kHz stereo FLAC in a folder of its own.
std::string HydrogenXml(Layout layout) {
  const std::vector<XmlInstrument> instruments = {
      {"Kick 22\" Maple/Birch", "Boom", 36, 1, 1, "kick_hard.wav",
       {XmlLayer("kick_soft.wav", 0, 0.5, 1), XmlLayer("kick_hard.wav", 0.5, 1, 0.8)}, 1},
      {"Snare", "Crack", 38, 0.5, 1.5, "snare.wav",
       {XmlLayer("snare.wav", 0, 1, layout == Layout::kLayers ? 0.8 : 1)}, 0.8},
      {"Hat Closed", "Tick", 42, 1, 1, "closed hat.wav", {XmlLayer("closed hat.wav", 0, 1, 1)}, 1},
      {"Hat Open", "Wash", 46, 1, 1, "hats/open hat.flac", {XmlLayer("hats/open hat.flac", 0, 1, 1)}, 1},
  };
  const bool hydrogen_namespace = layout != Layout::kFilename;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info";
  if (hydrogen_namespace) {
    xml += " xmlns=\"http://www.hydrogen-music.org/drumkit\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  }
  xml += ">\n<name>Flat Kit</name>\n<author>tests</author>\n<instrumentList>\n";
  for (size_t i = 0; i < instruments.size(); ++i) {
    const XmlInstrument& in = instruments[i];
    const bool snare_or_closed = i == 1 || i == 2;
    const bool hat = i >= 2;
    char head[512];
    std::snprintf(head, sizeof head, "<instrument>\n<id>%zu</id>\n<name>%s</name>\n<volume>%g</volume>\n<gain>%g</gain>\n",
                  i, layout == Layout::kLayers ? in.layers_name.c_str() : in.name.c_str(), in.volume, in.gain);
    xml += head;
    if (layout == Layout::kComponents) {
      xml += snare_or_closed ? "<pan>-0.5</pan>\n" : "<pan>0</pan>\n";
    } else {
      xml += snare_or_closed ? "<pan_L>1</pan_L>\n<pan_R>0.5</pan_R>\n" : "<pan_L>1</pan_L>\n<pan_R>1</pan_R>\n";
    }
    // The oldest kit names no group: the hats get one. The others name it.
    xml += "<muteGroup>" + std::string(layout != Layout::kFilename && hat ? "3" : "-1") + "</muteGroup>\n";
    // The components' kit gives every instrument one note, which says nothing.
    if (layout != Layout::kFilename) {
      xml += "<midiOutNote>" + std::to_string(layout == Layout::kLayers ? in.note : 60) + "</midiOutNote>\n";
    }
    switch (layout) {
      case Layout::kFilename:
        xml += "<filename>" + in.file + "</filename>\n";
        break;
      case Layout::kLayers:
        for (const std::string& layer : in.layers) xml += layer + "\n";
        break;
      case Layout::kComponents: {
        char gain[32];
        std::snprintf(gain, sizeof gain, "%g", in.component_gain);
        xml += "<instrumentComponent>\n<component_id>0</component_id>\n<gain>" + std::string(gain) + "</gain>\n";
        for (const std::string& layer : in.layers) xml += layer + "\n";
        // A second microphone, never played.
        xml += "</instrumentComponent>\n<instrumentComponent>\n<component_id>1</component_id>\n<gain>1</gain>\n" +
               XmlLayer("room.wav", 0, 1, 1) + "\n</instrumentComponent>\n";
        break;
      }
    }
    xml += "</instrument>\n";
  }
  return xml + "</instrumentList>\n</drumkit_info>\n";
}

// The kit in `folder`/`kit_dir`: its drumkit.xml and samples.
std::string WriteHydrogenKit(const ProgramFolder& folder, const std::string& kit_dir, Layout layout) {
  folder.WriteFile(kit_dir + "/kick_soft.wav", testing::WavBytes(Burst(kKickSoft, 0.25)));
  folder.WriteFile(kit_dir + "/kick_hard.wav", testing::WavBytes(Burst(kKickHard, 0.25)));
  folder.WriteFile(kit_dir + "/snare.wav", testing::WavBytes(Burst(kSnare, 0.25)));
  folder.WriteFile(kit_dir + "/closed hat.wav", testing::WavBytes(Burst(kClosedHat, 0.15)));
  folder.WriteFile(kit_dir + "/room.wav", testing::WavBytes(Burst(kRoom, 2)));
  // Made FLAC, 24-bit, 48 kHz and stereo by sox; the kit makes it mono at 44100 Hz.
  const std::string plain = folder.WriteFile(kit_dir + "/hats/open.wav", testing::WavBytes(Burst(kOpenHat, 1)));
  std::string error;
  const bool made = testing::RunProgram({testing::FindOnPath("sox"), "-D", plain, "-b", "24", "-r", "48000", "-c",
                                         "2", folder.Path(kit_dir + "/hats/open hat.flac")},
                                        &error);
  EXPECT_TRUE(made) << error;
  std::remove(plain.c_str());
  return folder.WriteFile(kit_dir + "/drumkit.xml", HydrogenXml(layout));
}

// ---- reading the output ----

std::string CreatedFile(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("\nCreated\n([^\n]*)\n"))) return "";
  return m[1];
}

Pcm16 Decoded(const std::string& path) {
  Pcm16 sound;
  std::string error;
  if (!testing::DecodeWithSox(path, &sound, &error)) ADD_FAILURE() << path << ": " << error;
  return sound;
}

// Times before the start count from it.
size_t Frame(double ms) { return static_cast<size_t>(std::llround(std::max(0.0, ms) * kRate / 1000)); }

// A channel's mean over [from_ms, to_ms); a mono sound has one channel for both.
double Mean(const Pcm16& s, int channel, double from_ms, double to_ms) {
  const int c = std::min(channel, s.channels - 1);
  double sum = 0;
  size_t n = 0;
  for (size_t f = Frame(from_ms); f < Frame(to_ms) && f < static_cast<size_t>(s.frames()); ++f, ++n) {
    sum += s.samples[f * s.channels + c];
  }
  return n == 0 ? NAN : sum / n;
}

int Peak(const Pcm16& s, int channel, double from_ms, double to_ms) {
  const int c = std::min(channel, s.channels - 1);
  int peak = 0;
  for (size_t f = Frame(from_ms); f < Frame(to_ms) && f < static_cast<size_t>(s.frames()); ++f) {
    peak = std::max(peak, std::abs(static_cast<int>(s.samples[f * s.channels + c])));
  }
  return peak;
}

// What one drum should sound like over a stretch of the output.
struct Window {
  const char* what;
  double from_ms, to_ms;
  double left, right;  // in 16-bit steps
};

void ExpectLevels(const Pcm16& s, const std::vector<Window>& windows) {
  for (const Window& w : windows) {
    // A step of rounding at each stage, and a little more on loud levels.
    const auto near = [](double expected) { return 2 + std::abs(expected) * 0.002; };
    EXPECT_NEAR(Mean(s, 0, w.from_ms, w.to_ms), w.left, near(w.left)) << w.what << " (left)";
    EXPECT_NEAR(Mean(s, 1, w.from_ms, w.to_ms), w.right, near(w.right)) << w.what << " (right)";
  }
}

// A channel that holds only the choked sound: full before the hit, a linear
// fade to nothing over `fade_ms`, then silence for as long as it would have rung.
void ExpectChoke(const Pcm16& s, int channel, double hit_ms, double fade_ms, double full, double rang_until_ms) {
  EXPECT_NEAR(Mean(s, channel, hit_ms - 20, hit_ms), full, 3) << "before the choke";
  EXPECT_NEAR(Mean(s, channel, hit_ms + fade_ms * 0.45, hit_ms + fade_ms * 0.55), full / 2, full * 0.06)
      << "halfway through the fade";
  // Falling all the way: each sample no louder than the one before.
  const int c = std::min(channel, s.channels - 1);
  for (size_t f = Frame(hit_ms) + 1; f < Frame(hit_ms + fade_ms); ++f) {
    ASSERT_LE(s.samples[f * s.channels + c], s.samples[(f - 1) * s.channels + c] + 1) << "at frame " << f;
  }
  EXPECT_LE(Peak(s, channel, hit_ms + fade_ms + 0.1, rang_until_ms + 50), 1) << "silent after the fade";
}

// ---- the tests ----

struct HydrogenCase {
  const char* name;
  Layout layout;
  double velocity;
  bool stereo;
};

// Each layout of drumkit.xml, at two velocities, in stereo and mono: the
// layer the velocity picks, the gains of instrument, component and layer,
// the kit's panning moved by the configuration's balance (and clamped),
// and the closed hat cutting the open hat with a 5 ms fade.
TEST(KitE2eTest, HydrogenKitsPlayTheRightLayerAtItsGainAndPlace) {
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  const HydrogenCase cases[] = {
      {"filename, velocity 0.3", Layout::kFilename, 0.3, true},
      {"layers, velocity 0.3", Layout::kLayers, 0.3, true},
      {"layers, velocity 0.9", Layout::kLayers, 0.9, true},
      {"components, velocity 0.9", Layout::kComponents, 0.9, true},
      {"components, velocity 0.3, mono", Layout::kComponents, 0.3, false},
  };
  for (const HydrogenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(c.stereo));
    const std::string kit = WriteHydrogenKit(folder, "kit", c.layout);
    const std::string pattern = folder.WriteFile("song.ktb", HydrogenPattern().Build());
    char velocity[16];
    std::snprintf(velocity, sizeof velocity, "%g", c.velocity);
    const ProgramRun run = folder.Run({"--kit", kit, "--velocity", velocity, pattern});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("own sample"), std::string::npos) << run.out;
    const Pcm16 out = Decoded(CreatedFile(run.out));
    ASSERT_EQ(out.channels, c.stereo ? 2 : 1);

    const double kick = c.layout == Layout::kFilename ? kKickHard
                        : c.velocity <= 0.5             ? kKickSoft
                                                        : kKickHard * 0.8;
    const double snare = kSnare * 0.5 * 1.5 * (c.layout == Layout::kFilename ? 1 : 0.8);
    // Snare: kit -0.5, balance 0.3. Closed hat: kit -0.5, balance -0.8: hard left.
    const double l = c.stereo ? kTrack : kTrack * kMono, r = l;
    const double centre = c.stereo ? 0.5 : 1;
    ExpectLevels(out, {
                          {"kick", 150, 300, kick * l * centre, kick * r * centre},
                          {"snare", 650, 800, snare * l * (c.stereo ? 0.6 : 1), snare * r * (c.stereo ? 0.4 : 1)},
                          {"open hat", 1150, 1450, kOpenHat * l * centre, kOpenHat * r * centre},
                          {"closed hat", 1520, 1640, kClosedHat * l, c.stereo ? 0 : kClosedHat * r},
                          {"after", 1700, 2600, 0, 0},
                      });
    // The right channel holds only the open hat.
    if (c.stereo) ExpectChoke(out, 1, 1500, 5, kOpenHat * kTrack * 0.5, 2100);
  }
}

// An SFZ instrument: <group>s, #define, an #include, round robin written out
// of order, velocity ranges and amp_veltrack, volume/amplitude and pan, and
// a choke by group/off_by over its off_time. An opcode it does not play is
// said once, after the run.
TEST(KitE2eTest, SfzInstrumentPlaysItsRegions) {
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  constexpr int kSnareA = 7000, kSnareB = 5000;
  for (const double velocity : {0.3, 0.9}) {
    SCOPED_TRACE("velocity " + std::to_string(velocity));
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(true));
    folder.WriteFile("sfz/samples/kick_soft.wav", testing::WavBytes(Burst(kKickSoft, 0.25)));
    folder.WriteFile("sfz/samples/kick_hard.wav", testing::WavBytes(Burst(kKickHard, 0.25)));
    folder.WriteFile("sfz/samples/snare_a.wav", testing::WavBytes(Burst(kSnareA, 0.25)));
    folder.WriteFile("sfz/samples/snare_b.wav", testing::WavBytes(Burst(kSnareB, 0.25)));
    folder.WriteFile("sfz/samples/closed.wav", testing::WavBytes(Burst(kClosedHat, 0.15)));
    folder.WriteFile("sfz/samples/open.wav", testing::WavBytes(Burst(kOpenHat, 1)));
    folder.WriteFile("sfz/parts/hats.sfz",
                     "// the hats: the closed one (group $HATS) cuts the open one over 20 ms\n"
                     "<group> group=$HATS amp_veltrack=0\n"
                     "<region> key=42 sample=closed.wav pan=-50\n"
                     "<region> key=46 sample=open.wav group=2 off_by=$HATS off_time=0.02\n");
    const std::string kit = folder.WriteFile(
        "sfz/perc.sfz",
        "#define $SNARE 38\n"
        "#define $HATS 1\n"
        "<control> default_path=samples/\n"
        "<global> ampeg_release=0.3\n"
        "<group> key=36 amp_veltrack=0\n"
        "<region> sample=kick_soft.wav hivel=63\n"
        "<region> sample=kick_hard.wav lovel=64 volume=-6\n"
        "/* the snare takes turns; the second written plays first */\n"
        "<group> key=$SNARE seq_length=2 pan=-50\n"
        "<region> sample=snare_b.wav seq_position=2 ampeg_release=0.5\n"
        "<region> sample=snare_a.wav seq_position=1 amplitude=50\n"
        "#include \"parts/hats.sfz\"\n");
    const std::string pattern = folder.WriteFile(
        "song.ktb", FourDrums().Hits(0, {100}).Hits(1, {600, 900, 1200, 1500}).Hits(2, {2400}).Hits(3, {2000}).Build());
    char text[16];
    std::snprintf(text, sizeof text, "%g", velocity);
    const ProgramRun run = folder.Run({"--kit", kit, "--velocity", text, pattern});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const Pcm16 out = Decoded(CreatedFile(run.out));
    ASSERT_EQ(out.channels, 2);

    // Velocity 0.3 is 38 of 127: the soft kick; 0.9 the hard one, 6 dB down.
    const double kick = velocity < 0.5 ? kKickSoft : kKickHard * std::pow(10, -6.0 / 20);
    // The snare follows velocity squared (amp_veltrack 100), panned -0.5 + 0.3.
    const double v2 = velocity * velocity;
    const double a = kSnareA * 0.5 * v2, b = kSnareB * v2;
    const double centre = kTrack * 0.5, left = kTrack * 0.6, right = kTrack * 0.4;
    ExpectLevels(out, {
                          {"kick", 150, 300, kick * centre, kick * centre},
                          {"snare 1: seq_position 1", 650, 800, a * left, a * right},
                          {"snare 2: seq_position 2", 950, 1100, b * left, b * right},
                          {"snare 3", 1250, 1400, a * left, a * right},
                          {"snare 4", 1550, 1700, b * left, b * right},
                          {"open hat", 2050, 2350, kOpenHat * centre, kOpenHat * centre},
                          {"closed hat, hard left", 2430, 2540, kClosedHat * kTrack, 0},
                          {"after", 2600, 3200, 0, 0},
                      });
    ExpectChoke(out, 1, 2400, 20, kOpenHat * centre, 3000);

    const std::string note = "the SFZ opcode ampeg_release is not played";
    const size_t said = run.err.find(note);
    EXPECT_NE(said, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(note, said + 1), std::string::npos) << "said more than once:\n" << run.err;
    EXPECT_EQ(run.out.find(note), std::string::npos);
  }
}

// --map by name (any case) and by number; a drum the kit cannot play keeps
// its own sample, named in a warning; stems take the names of the
// instruments that play them, made safe for a file name.
TEST(KitE2eTest, MapUnmatchedDrumAndStemsNamedAfterInstruments) {
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(true));
  const std::string kit = WriteHydrogenKit(folder, "kit", Layout::kFilename);
  folder.WriteFile("Samples/cowbell.wav", testing::WavBytes(Burst(kCowbell, 0.25)));
  const std::string pattern = folder.WriteFile("song.ktb", WithCowbell().Build());
  const ProgramRun run = folder.Run({"--kit", kit, "--map", "1=sNaRe", "--map", "2=1", "--stems", pattern});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("cowbell"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("plays its own sample (--map 5=INSTRUMENT chooses one)"), std::string::npos) << run.out;
  EXPECT_NE(folder.Log().find("plays its own sample (--map 5=INSTRUMENT chooses one)"), std::string::npos);

  const std::string mix = CreatedFile(run.out);
  const Pcm16 out = Decoded(mix);
  ASSERT_EQ(out.channels, 2);
  // Drum 1 plays the snare (kit pan -0.5, balance 0); drum 2 the kick
  // (kit pan 0, balance 0.3); drum 5 its own cowbell.
  const double snare = kSnare * 0.75;
  const std::vector<Window> windows = {
      {"drum 1: Snare", 150, 300, snare * kTrack * 0.75, snare * kTrack * 0.25},
      {"drum 2: instrument 1", 650, 800, kKickHard * kTrack * 0.35, kKickHard * kTrack * 0.65},
      {"drum 5: its own cowbell", 2550, 2700, kCowbell * kTrack * 0.5, kCowbell * kTrack * 0.5},
  };
  ExpectLevels(out, windows);

  const std::string base = mix.substr(0, mix.size() - 4);
  const std::vector<std::string> stems = {base + "_drum01_Snare.wav", base + "_drum02_Kick 22- Maple-Birch.wav",
                                          base + "_drum03_Hat Closed.wav", base + "_drum04_Hat Open.wav",
                                          base + "_drum05_cowbell.wav"};
  std::string listed = "\n\nStems:";
  for (const std::string& stem : stems) listed += "\n" + stem;
  EXPECT_NE(run.out.find(listed + "\n"), std::string::npos) << run.out;
  ExpectLevels(Decoded(stems[0]), {windows[0]});
  ExpectLevels(Decoded(stems[1]), {windows[1], {"nothing else", 1000, 3000, 0, 0}});
  ExpectLevels(Decoded(stems[4]), {windows[2]});
}

TEST(KitE2eTest, MapThatNamesNoInstrumentStops) {
  ProgramFolder folder;
  const std::string kit = WriteHydrogenKit(folder, "kit", Layout::kFilename);
  const std::string pattern = folder.WriteFile("song.ktb", HydrogenPattern().Build());
  for (const char* map : {"2=Tambourine", "2=5"}) {
    SCOPED_TRACE(map);
    const ProgramRun run = folder.Run({"-q", "--kit", kit, "--map", map, pattern, "2"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string message = "--map " + std::string(map) + ": the kit \"Flat Kit\" has no instrument \"" +
                                std::string(map).substr(2) + "\"";
    EXPECT_NE((run.out + run.err).find(message), std::string::npos) << run.out << run.err;
    EXPECT_NE(folder.Log().find(message), std::string::npos);
  }
  for (const std::string& file : folder.Files()) EXPECT_FALSE(file.ends_with(".wav") && file.starts_with("song")) << file;
}

// --info and --json say which instrument plays each sample, and why.
TEST(KitE2eTest, InfoAndJsonShowTheMapping) {
  ProgramFolder folder;
  const std::string kit = WriteHydrogenKit(folder, "kit", Layout::kFilename);
  const std::string pattern = folder.WriteFile("song.ktb", WithCowbell().Build());
  const std::vector<std::string> options = {"--kit", kit, "--map", "1=snare", "--velocity", "0.5"};

  std::vector<std::string> args = options;
  args.insert(args.begin(), "--info");
  args.push_back(pattern);
  const ProgramRun text = folder.Run(args);
  ASSERT_EQ(text.exit_code, 0) << text.err;
  for (const std::string& line : std::vector<std::string>{
           "Drum kit: Flat Kit (Hydrogen, " + folder.Path("kit/drumkit.xml") + "), velocity 0.5\n",
           "  sample: Samples\\kick.wav\n      plays \"Snare\" (instrument 2, snare, by --map for a kick): snare.wav\n",
           "  sample: Samples\\snare.wav\n      plays \"Snare\" (instrument 2, snare, by role): snare.wav\n",
           "      plays \"Hat Open\" (instrument 4, open hat, by role): open hat.flac\n",
           "  sample: Samples\\cowbell.wav\n      plays its own sample: the kit has nothing for it\n",
       }) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\nin:\n" << text.out;
  }

  args[0] = "--json";
  const ProgramRun json = folder.Run(args);
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const nlohmann::json info = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_FALSE(info.is_discarded()) << json.out;
  const nlohmann::json& drum_kit = info["drum_kit"];
  EXPECT_EQ(drum_kit["name"], "Flat Kit");
  EXPECT_EQ(drum_kit["format"], "Hydrogen");
  EXPECT_EQ(drum_kit["velocity"], 0.5);
  ASSERT_EQ(drum_kit["unmatched"].size(), 1u);
  EXPECT_NE(drum_kit["unmatched"][0].get<std::string>().find("cowbell"), std::string::npos);
  const nlohmann::json& drums = info["drum_list"];
  ASSERT_GE(drums.size(), 5u);
  struct Plays {
    int drum;
    const char* instrument;
    int number;
    const char* why;
  };
  for (const Plays& p : {Plays{1, "Snare", 2, "--map"}, Plays{2, "Snare", 2, "role"},
                         Plays{3, "Hat Closed", 3, "role"}, Plays{4, "Hat Open", 4, "role"}}) {
    const nlohmann::json& plays = drums[p.drum - 1]["sample"]["plays"];
    EXPECT_EQ(plays["instrument"], p.instrument) << "drum " << p.drum;
    EXPECT_EQ(plays["number"], p.number) << "drum " << p.drum;
    EXPECT_EQ(plays["why"], p.why) << "drum " << p.drum;
  }
  EXPECT_EQ(drums[0]["sample"]["plays"]["role"], "kick");
  EXPECT_EQ(drums[2]["sample"]["plays"]["layers"], nlohmann::json::array({"closed hat.wav"}));
  EXPECT_EQ(drums[4]["sample"]["plays"]["own_sample"], true);
}

// Kits by name in the kit folders: the home folder's kits/ and those of
// TAMBORO_KIT_PATH, by folder or file name or the kit's own, in any case.
TEST(KitE2eTest, KitsFoundByNameAndListed) {
  ProgramFolder folder;
  WriteHydrogenKit(folder, "kits/flat", Layout::kFilename);
  folder.WriteFile("more/hand.wav", testing::WavBytes(Burst(kKickSoft, 0.1)));
  const std::string sfz = folder.WriteFile("more/Hand Kit.sfz", "<region> key=39 sample=hand.wav\n");
  const std::string pattern = folder.WriteFile("song.ktb", HydrogenPattern().Build());
  const std::vector<std::string> environment = {"TAMBORO_KIT_PATH=" + folder.Path("more"), "HOME=" + folder.dir()};
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", folder.dir()});
    return folder.RunBinary(folder.Binary(), args, environment);
  };

  const ProgramRun list = run({"--list-kits"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  const std::string home_kits = folder.Path("kits/"), more = folder.Path("more/");
  EXPECT_NE(list.out.find(home_kits), std::string::npos) << list.out;
  EXPECT_LT(list.out.find(home_kits), list.out.find(more)) << list.out;
  for (const std::string& line : std::vector<std::string>{
           "\nFlat Kit  (Hydrogen, " + folder.Path("kits/flat/drumkit.xml") + ")\n",
           "\n    1  Kick 22\" Maple/Birch             kick           1 layer\n",
           "\n    3  Hat Closed                       closed hat     1 layer\n",
           "\nHand Kit  (SFZ, " + sfz + ")\n",
           "\n    1  Hand Clap                        clap           1 layer\n",
       }) {
    EXPECT_NE(list.out.find(line), std::string::npos) << line << "\nin:\n" << list.out;
  }

  struct Named {
    const char* name;
    const char* found;
  };
  for (const Named& n : {Named{"flat", "Drum kit: Flat Kit (Hydrogen, "}, Named{"FLAT KIT", "Drum kit: Flat Kit (Hydrogen, "},
                         Named{"hand kit", "Drum kit: Hand Kit (SFZ, "}}) {
    SCOPED_TRACE(n.name);
    const ProgramRun info = run({"--kit", n.name, "--info", pattern});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find(n.found), std::string::npos) << info.out;
  }

  const ProgramRun missing = run({"--kit", "Nowhere Kit", pattern, "2"});
  EXPECT_EQ(missing.exit_code, 1);
  for (const std::string& said : {std::string("--kit Nowhere Kit: no kit is at \"Nowhere Kit\""), home_kits, more,
                                  std::string("/usr/share/hydrogen/data/drumkits/")}) {
    EXPECT_NE(missing.err.find(said), std::string::npos) << said << "\nin:\n" << missing.err;
  }
}

// ---- a real kit: Debian's hydrogen-drumkits ----

constexpr char kRealKit[] = "The Black Pearl 1.0";
constexpr char kRealKitFolder[] = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0";

// The mean square of 1 ms stretches: the largest in [from, to) ms, and the
// mean over it.
double PeakEnergy(const Pcm16& s, double from_ms, double to_ms) {
  double peak = 0;
  for (double ms = std::max(0.0, from_ms); ms < to_ms; ms += 1) {
    double sum = 0;
    for (size_t f = Frame(ms); f < Frame(ms + 1) && f < static_cast<size_t>(s.frames()); ++f) {
      const double v = s.samples[f * s.channels] + (s.channels > 1 ? s.samples[f * s.channels + 1] : 0);
      sum += v * v;
    }
    peak = std::max(peak, sum / Frame(1));
  }
  return peak;
}

double MeanEnergy(const Pcm16& s, double from_ms, double to_ms) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = Frame(from_ms); f < Frame(to_ms) && f < static_cast<size_t>(s.frames()); ++f, ++n) {
    const double v = s.samples[f * s.channels] + (s.channels > 1 ? s.samples[f * s.channels + 1] : 0);
    sum += v * v;
  }
  return n == 0 ? 0 : sum / n;
}

// The demo with The Black Pearl: every drum mapped, as long as without a
// kit, and each drum's stem rising where its hits are and silent before.
TEST(KitE2eTest, RealKitPlaysTheDemo) {
  if (!std::filesystem::exists(std::string(kRealKitFolder) + "/drumkit.xml")) {
    GTEST_SKIP() << kRealKitFolder << " is missing (Debian package hydrogen-drumkits)";
  }
  ASSERT_TRUE(testing::RequireTool("sox", "sox"));
  ProgramFolder folder;
  const KtbBuilder demo = tools::DemoPattern();
  const std::string pattern = folder.WriteFile("demo.ktb", demo.Build());

  const ProgramRun info = folder.Run({"--kit", kRealKit, "--info", pattern});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.out.find("own sample"), std::string::npos) << info.out;

  const ProgramRun run = folder.Run({"--kit", kRealKit, "--stems", pattern, "2"}, "", 300);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("own sample"), std::string::npos) << run.out;
  EXPECT_EQ(folder.Log().find("own sample"), std::string::npos);
  const std::string mix = CreatedFile(run.out);
  const Pcm16 out = Decoded(mix);
  EXPECT_GT(MeanEnergy(out, 0, 9000), 1e5) << "silent";

  // As long as the demo played by its own samples, in a folder of its own.
  ProgramFolder own;
  std::string error;
  ASSERT_TRUE(tools::WriteKitSamples(own.dir(), &error)) << error;
  const ProgramRun plain = own.Run({own.WriteFile("demo.ktb", demo.Build()), "2"}, "", 300);
  ASSERT_EQ(plain.exit_code, 0) << plain.out << plain.err;
  EXPECT_EQ(out.frames(), Decoded(CreatedFile(plain.out)).frames());

  const std::string base = mix.substr(0, mix.size() - 4);
  for (int drum = 1; drum <= 10; ++drum) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "_drum%02d_", drum);
    const size_t at = run.out.find("\n" + base + prefix);
    ASSERT_NE(at, std::string::npos) << drum << "\n" << run.out;
    const std::string name = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    SCOPED_TRACE(name);
    const Pcm16 stem = Decoded(name);
    const std::vector<uint32_t>& hits = demo.HitsOf(drum - 1);
    ASSERT_FALSE(hits.empty());
    // Nothing before the first hit.
    if (hits.front() > 2) {
      EXPECT_LT(MeanEnergy(stem, 0, hits.front() - 1), 10);
    }
    for (uint32_t t : hits) {
      // Within a few ms of the hit the sound rises well above what rang before.
      const double before = MeanEnergy(stem, t - 20.0, t - 1.0);
      const double after = PeakEnergy(stem, t, t + 6.0);
      EXPECT_GT(after, 4 * before + 1e4) << "no onset at " << t << " ms (before " << before << ", after " << after << ")";
    }
  }
}

}  // namespace
}  // namespace tamboro
