/*
 * Tests ParseHydrogenKit by building kit XML from instrument fragments, parsing it at a fixed
 * path, and comparing the kit (rendered as text by KitText) or the problem string against what is
 * expected. Kit wraps the fragments in a drumkit_info root named Pearl, and Read fails the test
 * whenever a problem comes back. The cases cover each layout, panning, MIDI notes and mute groups,
 * what is left out, the kit's name, refused files and the sample limit.
 */
#include "kit/hydrogen_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kit_text.h"

namespace tamboro {
namespace {

using testing::KitText;

// Every relative sample name in the expected text is joined to this path's folder, /kits/Pearl/,
// and a kit with no name element falls back to Pearl.
const std::string kPath = "/kits/Pearl/drumkit.xml";

// root_attributes is pasted straight after the element name, so it must begin with a space.
std::string Kit(const std::string& instruments, const std::string& root_attributes = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info" + root_attributes +
         ">\n<name>Pearl</name>\n<instrumentList>\n" + instruments + "</instrumentList>\n</drumkit_info>\n";
}

// On a failed read the EXPECTs record the problem and an empty kit comes back, so later
// comparisons fail instead of crashing.
DrumKit Read(const std::string& xml) {
  KitRead read = ParseHydrogenKit(xml, kPath);
  EXPECT_TRUE(read.kit) << read.problem;
  EXPECT_EQ(read.problem, "");
  return read.kit.value_or(DrumKit{});
}

// Each layout Hydrogen has written, read to the same model: its samples in
// the kit's folder, velocity ranges, layer gains (a component's gain
// multiplies its layers'), the instrument's volume times its gain.
TEST(HydrogenKitTest, ReadsEachLayout) {
  const std::string kNamespace =
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"http://www.hydrogen-music.org/drumkit\"";
  // In the first case volume 0.5 times gain 1.5 gives 0.75, and its min is not read, because a
  // filename-only instrument gets one layer for every velocity. In the components case the
  // component's gain 0.5 times the layer gains 3 and 1 gives 1.5 and 0.5, and the second
  // component's room.wav is dropped.
  const struct {
    const char* what;
    std::string xml;
    // In the last case the volume -3 is clamped to 0, the gain 1e300 to the ceiling of 64, and y's
    // velocities -1..7 to 0..1. Like a gain of 1, that full range is left out of the text.
    std::string kit;
  } cases[] = {
      {"a filename in the instrument",
       Kit("<instrument><id>0</id><filename>kick.flac</filename><name>Kick 1</name><volume>0.5</volume>"
           "<gain>1.5</gain><min>0.5</min></instrument>"),
       "Kick 1 gain 0.75: /kits/Pearl/kick.flac\n"},
      {"velocity layers",
       Kit("<instrument><name>Snare</name><volume>0.98</volume>"
           "<layer><filename>sn_1.flac</filename><min>0</min><max>0.5</max><gain>1.5</gain><pitch>3</pitch></layer>"
           "<layer><filename>sub/sn_2.flac</filename><min>0.5</min><max>1</max></layer></instrument>"),
       "Snare gain 0.98: /kits/Pearl/sn_1.flac v0-0.5 g1.5; /kits/Pearl/sub/sn_2.flac v0.5-1\n"},
      {"velocity layers in the namespace",
       Kit("<instrument><name>Hat</name><layer><filename>/abs/hat.wav</filename><min>0.2</min><max>0.9</max>"
           "<gain>2</gain></layer></instrument>",
           kNamespace),
       "Hat: /abs/hat.wav v0.2-0.9 g2\n"},
      {"components, the first played",
       Kit("<instrument><name>Tom</name><gain>2</gain>"
           "<instrumentComponent><component_id>0</component_id><gain>0.5</gain>"
           "<layer><filename>tom_a.wav</filename><min>0</min><max>1</max><gain>3</gain></layer>"
           "<layer><filename>tom_b.wav</filename><min>0.8</min><max>1</max></layer></instrumentComponent>"
           "<instrumentComponent><component_id>1</component_id><gain>1</gain>"
           "<layer><filename>room.wav</filename></layer></instrumentComponent></instrument>",
           kNamespace),
       "Tom gain 2: /kits/Pearl/tom_a.wav g1.5; /kits/Pearl/tom_b.wav v0.8-1 g0.5\n"},
      {"a prefixed namespace",
       "<h:drumkit_info xmlns:h=\"http://www.hydrogen-music.org/drumkit\"><h:instrumentList><h:instrument>"
       "<h:name>Clap</h:name><h:filename>clap.wav</h:filename></h:instrument></h:instrumentList></h:drumkit_info>",
       "Clap: /kits/Pearl/clap.wav\n"},
      {"names empty, numeric and repeated, kept as written",
       Kit("<instrument><name></name><filename>a.wav</filename></instrument>"
           "<instrument><name>12</name><filename>b.wav</filename></instrument>"
           "<instrument><name>12</name><filename>c.wav</filename></instrument>"),
       ": /kits/Pearl/a.wav\n12: /kits/Pearl/b.wav\n12: /kits/Pearl/c.wav\n"},
      {"nonsense numbers kept within bounds, a min above max swapped",
       Kit("<instrument><name>X</name><volume>-3</volume><layer><filename>x.wav</filename><min>0.9</min>"
           "<max>0.1</max><gain>nan</gain></layer><layer><filename>y.wav</filename><min>-1</min><max>7</max>"
           "<gain>1e300</gain></layer></instrument>"),
       "X gain 0: /kits/Pearl/x.wav v0.1-0.9; /kits/Pearl/y.wav g64\n"},
  };
  for (const auto& c : cases) {
    const DrumKit kit = Read(c.xml);
    EXPECT_EQ(KitText(kit), c.kit) << c.what;
    EXPECT_EQ(kit.format, KitFormat::kHydrogen);
    EXPECT_EQ(kit.path, kPath);
  }
}

TEST(HydrogenKitTest, PanFromTwoLevelsOrOneBalance) {
  const struct {
    std::string fields;
    double pan;
  } cases[] = {
      {"", 0},
      {"<pan_L>1</pan_L><pan_R>1</pan_R>", 0},
      {"<pan_L>0.3</pan_L><pan_R>0.3</pan_R>", 0},
      {"<pan_L>1</pan_L><pan_R>0.25</pan_R>", -0.75},
      {"<pan_L>0.5</pan_L><pan_R>1</pan_R>", 0.5},
      {"<pan_L>0</pan_L><pan_R>1</pan_R>", 1},
      {"<pan_L>1</pan_L><pan_R>0</pan_R>", -1},
      {"<pan_L>0</pan_L><pan_R>0</pan_R>", 0},
      {"<pan_L>2</pan_L><pan_R>0.5</pan_R>", -0.5},  // a level past 1 is 1
      {"<pan>-0.4</pan>", -0.4},
      {"<pan>3</pan>", 1},
      {"<pan>-0.5</pan><pan_L>1</pan_L><pan_R>0</pan_R>", -0.5},
  };
  for (const auto& c : cases) {
    const DrumKit kit = Read(Kit("<instrument><name>A</name><filename>a.wav</filename>" + c.fields + "</instrument>"));
    ASSERT_EQ(kit.instruments.size(), 1u);
    EXPECT_DOUBLE_EQ(kit.instruments[0].pan, c.pan) << c.fields;
  }
}

// A MIDI note that every instrument shares (Hydrogen's default 60) names no
// drum and is dropped; notes that differ are kept, as is a mute group.
TEST(HydrogenKitTest, KeepsMidiNotesOnlyWhenTheyDiffer) {
  // Each instrument's sample is named after it, and any extra fields follow the filename.
  const auto instrument = [](const std::string& name, const std::string& extra) {
    return "<instrument><name>" + name + "</name><filename>" + name + ".wav</filename>" + extra + "</instrument>";
  };
  // Both instruments carry 60, the one shared value, so neither keeps a note.
  EXPECT_EQ(KitText(Read(Kit(instrument("k", "<midiOutNote>60</midiOutNote>") +
                             instrument("s", "<midiOutNote>60</midiOutNote>")))),
            "k: /kits/Pearl/k.wav\ns: /kits/Pearl/s.wav\n");
  // The notes 36 and 38 differ and are kept. 300 lies past 127, so x carries none, and y has none,
  // so neither counts toward a shared value. A muteGroup of -1 gives no choke, while 2 sets both
  // the group and what chokes it, with the default fade.
  EXPECT_EQ(KitText(Read(Kit(instrument("k", "<midiOutNote>36</midiOutNote><muteGroup>-1</muteGroup>") +
                             instrument("s", "<midiOutNote>38</midiOutNote><muteGroup>2</muteGroup>") +
                             instrument("x", "<midiOutNote>300</midiOutNote>") + instrument("y", "")))),
            "k note 36: /kits/Pearl/k.wav\n"
            "s note 38 choke 2/2 fade 0.005: /kits/Pearl/s.wav\n"
            "x: /kits/Pearl/x.wav\n"
            "y: /kits/Pearl/y.wav\n");
}

TEST(HydrogenKitTest, LeavesOutWhatHasNoSampleAndSaysSo) {
  const DrumKit kit = Read(Kit(
      "<instrument><name>Empty</name><filename></filename></instrument>"
      "<instrument><name>Kick</name><layer><filename>k.wav</filename></layer><layer><min>0.5</min></layer>"
      "</instrument>"
      "<instrument><name>Ride</name><instrumentComponent><layer><filename>r.wav</filename></layer>"
      "</instrumentComponent><instrumentComponent><layer><filename>r2.wav</filename></layer>"
      "</instrumentComponent></instrument>"
      "<instrument><name>Bare\nname</name></instrument>"));
  EXPECT_EQ(KitText(kit), "Kick: /kits/Pearl/k.wav\nRide: /kits/Pearl/r.wav\n");
  // Per the expected text, the newline in Bare's name appears as ? in the note, and instruments
  // are listed in reading order.
  EXPECT_EQ(kit.notes, (std::vector<std::string>{
                           "2 instruments with no sample, left out: \"Empty\", \"Bare?name\"",
                           "1 instrument with a layer of no sample, left out, in: \"Kick\"",
                           "1 instrument of more than one component, played with the first: \"Ride\"",
                       }));
}

TEST(HydrogenKitTest, NamesTheKitByItsNameElseItsFolder) {
  EXPECT_EQ(Read(Kit("<instrument><filename>a.wav</filename></instrument>")).name, "Pearl");
  const std::string unnamed =
      "<drumkit_info><instrumentList><instrument><filename>a.wav</filename></instrument></instrumentList>"
      "</drumkit_info>";
  // With no name element, the kit at kPath is named after its folder.
  EXPECT_EQ(Read(unnamed).name, "Pearl");
  // A relative path has the folder "Rock Kit/", which names the kit and is prefixed to the sample
  // as it stands.
  const KitRead relative = ParseHydrogenKit(unnamed, "Rock Kit/drumkit.xml");
  ASSERT_TRUE(relative.kit);
  EXPECT_EQ(relative.kit->name, "Rock Kit");
  EXPECT_EQ(relative.kit->instruments[0].layers[0].sample, "Rock Kit/a.wav");
}

TEST(HydrogenKitTest, ProblemsNameTheFileAndTheLine) {
  const struct {
    std::string xml;
    std::string problem;
  } cases[] = {
      {"", kPath + ": not a drum kit: the file holds no XML element"},
      {"just text", kPath + ": not a drum kit: the file holds no XML element"},
      {"<drumkit_info>\n<name>A</name>\n<instrumentList>\n</instrument>\n</drumkit_info>",
       kPath + ": line 4: not well-formed XML (start-end tags mismatch)"},
      {"<drumkit_info>\n<name>A<name>\n", kPath + ": line 2: not well-formed XML (start-end tags mismatch)"},
      {"<?xml version=\"1.0\"?>\n<song><name>A</name></song>",
       kPath + ": not a drum kit: its first element is <song>, not <drumkit_info>"},
      {"<drumkit_info><name>A</name></drumkit_info>",
       kPath + ": not a drum kit: none of its instruments has a sample"},
      {Kit("<instrument><name>A</name></instrument>"),
       kPath + ": not a drum kit: none of its instruments has a sample"},
  };
  // Empty text and plain text hold no element. A stray end tag is reported on the line where it
  // stands, 4. A root other than drumkit_info, and a kit with no instrument holding a sample, are
  // refused only after parsing succeeds.
  for (const auto& c : cases) {
    const KitRead read = ParseHydrogenKit(c.xml, kPath);
    EXPECT_FALSE(read.kit) << c.xml;
    EXPECT_EQ(read.problem, c.problem) << c.xml;
  }
}

TEST(HydrogenKitTest, RefusesAKitOfTooManySamples) {
  std::string instruments;
  // With one layer each, the running count passes 10000 at the last instrument, and the whole kit
  // is refused.
  for (int i = 0; i < 10001; ++i) instruments += "<instrument><filename>a.wav</filename></instrument>";
  const KitRead read = ParseHydrogenKit(Kit(instruments), kPath);
  EXPECT_FALSE(read.kit);
  EXPECT_EQ(read.problem, kPath + ": not a drum kit: more than 10000 samples");
}

}  // namespace
}  // namespace tamboro
