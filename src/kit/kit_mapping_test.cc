#include "kit/kit_mapping.h"

#include <gtest/gtest.h>

#include "kit/drum_role.h"
#include "kit/kit_playback.h"

namespace tamboro {
namespace {

KitInstrument Instrument(const std::string& name, std::optional<int> note = std::nullopt) {
  KitInstrument instrument;
  instrument.name = name;
  instrument.note = note;
  KitLayer layer;
  layer.sample = name + ".wav";
  instrument.layers.push_back(layer);
  return instrument;
}

DrumKit Kit(std::vector<KitInstrument> instruments) {
  DrumKit kit;
  kit.name = "Test Kit";
  kit.instruments = std::move(instruments);
  return kit;
}

// A new-layout pattern whose drums 1.. have these samples, each with a hit.
struct Pattern {
  PatternHeader header;
  PatternBody body;
};
Pattern WithSamples(const std::vector<std::string>& samples) {
  Pattern p;
  p.header.new_layout = true;
  p.header.drum_count = kNewLayoutDrums;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int drum = static_cast<int>(i) + 1;
    const int slot = SampleSlot(true, drum, false);
    p.body.samples[slot] = samples[i];
    p.body.sample_present[slot] = 1;
    p.body.hits[i] = {100};
  }
  return p;
}

std::string Played(const KitMapping& mapping, const DrumKit& kit, int drum) {
  const std::optional<SlotVoice>& voice = mapping.slots[SampleSlot(true, drum, false)];
  return voice ? kit.instruments[voice->instrument].name : "(own)";
}

// The names of Debian's kits, as they are: the closest name wins a role,
// "Kick Stomp" is no tom, a pedal hat stands in for nothing but a hat.
TEST(KitMappingTest, EachDrumTakesTheInstrumentOfItsRole) {
  const DrumKit kit = Kit({Instrument("Kick Stomp"), Instrument("Sabian Hat Semi-Open"),
                           Instrument("Sabian Hat Open"), Instrument("Sabian Hat Closed"),
                           Instrument("Pearl Snare Rimshot"), Instrument("Pearl Snare"),
                           Instrument("Pearl Tom 1"), Instrument("Pearl Tom Floor"),
                           Instrument("Paiste Ride"), Instrument("17")});
  const Pattern p = WithSamples({"Samples\\kick.wav", "Samples\\snare.wav", "Samples\\Open Hat.wav",
                                 "Samples\\pedal hat.wav", "Samples\\floor tom.wav", "Samples\\high tom.wav",
                                 "Samples\\crash.wav", "Samples\\zap.wav"});
  const KitMapping mapping = MapDrumsToKit(p.header, p.body, kit, {});
  ASSERT_TRUE(mapping.problem.empty());
  EXPECT_EQ(Played(mapping, kit, 1), "Kick Stomp");
  EXPECT_EQ(Played(mapping, kit, 2), "Pearl Snare");           // not the rimshot
  EXPECT_EQ(Played(mapping, kit, 3), "Sabian Hat Open");       // before semi-open
  EXPECT_EQ(Played(mapping, kit, 4), "Sabian Hat Closed");     // the nearest hat
  EXPECT_EQ(Played(mapping, kit, 5), "Pearl Tom Floor");
  EXPECT_EQ(Played(mapping, kit, 6), "Pearl Tom 1");           // the nearest tom
  EXPECT_EQ(mapping.slots[SampleSlot(true, 4, false)]->reason, MatchReason::kNearRole);
  EXPECT_EQ(Played(mapping, kit, 7), "(own)");                 // no crash in the kit
  EXPECT_EQ(Played(mapping, kit, 8), "(own)");
  ASSERT_EQ(mapping.unmatched.size(), 2u);
  EXPECT_NE(mapping.unmatched[0].find("Drum 7 \"crash\": the kit \"Test Kit\" has no crash"), std::string::npos)
      << mapping.unmatched[0];
  EXPECT_NE(mapping.unmatched[1].find("Drum 8 \"zap\": its name says no drum"), std::string::npos)
      << mapping.unmatched[1];
}

// Keys and names both give roles. Kits' keys are not always General MIDI's
// (Debian's ForzeeStereo puts "Snare 2" on a tom's key): at one distance the
// name that says the role wins, then the key, then the kit's order.
TEST(KitMappingTest, KeysAndNamesBothGiveRolesAndNamesBreakTies) {
  const DrumKit kit = Kit({Instrument("Thing A", 38), Instrument("Snare 2", 47), Instrument("Snare", 40),
                           Instrument("Boom", 36), Instrument("Tom Mid", 45), Instrument("Thing R", 51)});
  const Pattern p = WithSamples({"kick.wav", "snare.wav", "mid tom.wav", "ride.wav"});
  const KitMapping mapping = MapDrumsToKit(p.header, p.body, kit, {});
  EXPECT_EQ(Played(mapping, kit, 1), "Boom");     // by its key alone
  EXPECT_EQ(Played(mapping, kit, 2), "Snare");    // key and name agree
  EXPECT_EQ(Played(mapping, kit, 3), "Tom Mid");  // its name, not "Snare 2"'s key
  EXPECT_EQ(Played(mapping, kit, 4), "Thing R");
}

TEST(KitMappingTest, MapSetsADrumByNameAnyCaseOrNumber) {
  const DrumKit kit = Kit({Instrument("Kick"), Instrument("Hat Pedal"), Instrument("17")});
  const Pattern p = WithSamples({"kick.wav", "zap.wav", "snare.wav"});
  KitMapping mapping = MapDrumsToKit(p.header, p.body, kit, {{2, "hat pedal"}, {3, "3"}});
  ASSERT_TRUE(mapping.problem.empty()) << mapping.problem;
  EXPECT_EQ(Played(mapping, kit, 2), "Hat Pedal");
  EXPECT_EQ(Played(mapping, kit, 3), "17");
  EXPECT_EQ(mapping.slots[SampleSlot(true, 2, false)]->reason, MatchReason::kByHand);
  EXPECT_TRUE(mapping.unmatched.empty());

  // A name is found before a number: "17" is the instrument so named.
  mapping = MapDrumsToKit(p.header, p.body, kit, {{1, "17"}});
  EXPECT_EQ(Played(mapping, kit, 1), "17");

  for (const DrumChoice& wrong : {DrumChoice{2, "Cowbell"}, DrumChoice{2, "4"}, DrumChoice{11, "Kick"}}) {
    mapping = MapDrumsToKit(p.header, p.body, kit, {wrong});
    EXPECT_FALSE(mapping.problem.empty()) << wrong.instrument;
  }
  EXPECT_EQ(MapDrumsToKit(p.header, p.body, kit, {{2, "Cowbell"}}).problem,
            "--map 2=Cowbell: the kit \"Test Kit\" has no instrument \"Cowbell\"");
}

// Only kits without groups get the hat group; a kit's own groups stay.
TEST(KitMappingTest, HatsChokeEachOtherWhenTheKitSaysNothing) {
  DrumKit kit = Kit({Instrument("Hat Closed"), Instrument("Hat Open"), Instrument("Pedal HH"),
                     Instrument("Kick")});
  GiveHatsAChokeGroup(kit);
  EXPECT_TRUE(Chokes(kit.instruments[0], kit.instruments[1]));
  EXPECT_TRUE(Chokes(kit.instruments[2], kit.instruments[1]));
  EXPECT_FALSE(Chokes(kit.instruments[0], kit.instruments[3]));
  EXPECT_FALSE(Chokes(kit.instruments[3], kit.instruments[1]));

  DrumKit grouped = Kit({Instrument("Hat Closed"), Instrument("Hat Open"), Instrument("Ride")});
  grouped.instruments[2].choke_group = 4;
  GiveHatsAChokeGroup(grouped);
  EXPECT_FALSE(Chokes(grouped.instruments[0], grouped.instruments[1]));
}

TEST(DrumRoleTest, NamesAndStandIns) {
  EXPECT_EQ(RoleName(42), "closed hat");
  EXPECT_EQ(RoleName(41), "floor tom");
  EXPECT_EQ(RoleName(20), "key 20");
  EXPECT_EQ(RoleDistance(36, 35), 0);
  EXPECT_EQ(RoleDistance(44, 42), 1);
  EXPECT_FALSE(RoleDistance(46, 42).has_value());  // an open hat is no closed one
  EXPECT_FALSE(RoleDistance(36, 38).has_value());
  EXPECT_LT(*RoleDistance(41, 43), *RoleDistance(41, 50));
}

}  // namespace
}  // namespace tamboro
