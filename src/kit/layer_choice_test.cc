/*
 * Tests LayerChoice and LayerGain on small instruments built in place: which layers answer a
 * velocity, how repeated Next calls move through round-robin places, fixed-seed draws and turns,
 * and how the gains multiply. Layer sets only a velocity range. Turns collects n successive
 * choices from one LayerChoice, so its result depends on the calls already made on that object.
 */
#include "kit/layer_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace tamboro {
namespace {

KitLayer Layer(double min, double max) {
  KitLayer layer;
  layer.min_velocity = min;
  layer.max_velocity = max;
  return layer;
}

std::vector<int> Turns(LayerChoice& choice, int n) {
  std::vector<int> turns;
  for (int i = 0; i < n; ++i) turns.push_back(choice.Next());
  return turns;
}

TEST(LayerChoiceTest, TheVelocityPicksTheLayersAndTheyTakeTurns) {
  KitInstrument hydrogen;
  // Layers 1 and 2 share 0.5..1 and layer 3 covers 0.9..1. Velocity 0.8 lies inside 1 and 2 only;
  // velocity 0.2 lies inside layer 0 only.
  hydrogen.layers = {Layer(0, 0.5), Layer(0.5, 1), Layer(0.5, 1), Layer(0.9, 1)};
  LayerChoice soft(hydrogen, 0.2, 1);
  EXPECT_EQ(soft.answering(), std::vector<int>({0}));
  LayerChoice loud(hydrogen, 0.8, 1);
  EXPECT_EQ(loud.answering(), std::vector<int>({1, 2}));
  // With no sequence or random settings, every hit keeps both layers, and turn_ alternates between
  // them.
  EXPECT_EQ(Turns(loud, 5), std::vector<int>({1, 2, 1, 2, 1}));

  // None answers: the nearest range does.
  KitInstrument gap;
  gap.layers = {Layer(0, 0.3), Layer(0.9, 1)};
  // 0.8 lies 0.5 above layer 0's top and 0.1 below layer 1's bottom, so only layer 1 is nearest.
  EXPECT_EQ(LayerChoice(gap, 0.8, 1).answering(), std::vector<int>({1}));
}

TEST(LayerChoiceTest, SequencesKeepTheirPlaceAndDrawsTheirShare) {
  KitInstrument sfz;
  sfz.layers = {Layer(0, 1), Layer(0, 1), Layer(0, 1)};
  for (int i = 0; i < 3; ++i) {
    sfz.layers[i].seq_length = 3;
    // Layers 0, 1 and 2 get places 3, 2 and 1. Hit 0 gives 0 % 3 + 1 = 1, which is layer 2; hit 1
    // gives layer 1; hit 2 gives layer 0.
    sfz.layers[i].seq_position = 3 - i;
  }
  LayerChoice sequence(sfz, 0.8, 7);
  EXPECT_EQ(Turns(sequence, 6), std::vector<int>({2, 1, 0, 2, 1, 0}));

  KitInstrument random;
  random.layers = {Layer(0, 1), Layer(0, 1)};
  // Layer 0 takes draws in [0, 0.25) and layer 1 takes [0.25, 1), so about a quarter of 4000 hits
  // should go to layer 0.
  random.layers[0].hi_random = 0.25;
  random.layers[1].lo_random = 0.25;
  LayerChoice first(random, 0.8, 42), second(random, 0.8, 42);
  const std::vector<int> drawn = Turns(first, 4000);
  EXPECT_EQ(drawn, Turns(second, 4000));  // the same seed, the same render
  std::map<int, int> count;
  for (int layer : drawn) ++count[layer];
  EXPECT_NEAR(count[0] / 4000.0, 0.25, 0.03);
}

TEST(LayerChoiceTest, GainIsInstrumentTimesLayerAlongTheVelocityCurve) {
  KitInstrument instrument;
  instrument.gain = 0.5;
  KitLayer layer = Layer(0, 1);
  layer.gain = 0.8;
  // 0.5 × 0.8 = 0.4 leaves the tracking factor at 1.
  EXPECT_DOUBLE_EQ(LayerGain(instrument, layer, 0.5), 0.4);
  layer.velocity_tracking = 1;
  // With tracking 1 the factor is 1 - 1 + 1 × 0.5² = 0.25.
  EXPECT_DOUBLE_EQ(LayerGain(instrument, layer, 0.5), 0.4 * 0.25);
  layer.velocity_tracking = -1;
  // With tracking -1 at velocity 1 the factor is 1 + (-1) × 1 = 0, so a full hit is silent.
  EXPECT_DOUBLE_EQ(LayerGain(instrument, layer, 1), 0);
}

}  // namespace
}  // namespace tamboro
