#pragma once
// Which of an instrument's samples each hit plays. A pattern's hits carry
// no velocity, so one velocity for the whole render picks the layers that
// answer it (the nearest when none does); among those, a hit takes its
// place in a round-robin sequence (seq_length/seq_position), then a draw
// from a generator of fixed seed (lorand/hirand), then turns among the rest:
// the same pattern renders the same way every time.
//
//   LayerChoice choice(kit.instruments[i], 0.8, /*seed=*/i);
//   for (hit : hits) play(choice.Next());

#include <cstdint>
#include <random>
#include <vector>

#include "kit/drum_kit.h"

namespace tamboro {

inline constexpr double kDefaultVelocity = 0.8;

class LayerChoice {
 public:
  LayerChoice(const KitInstrument& instrument, double velocity, uint32_t seed);

  // The layers that may play, in the kit's order.
  const std::vector<int>& answering() const { return answering_; }
  // The layer the next hit plays.
  int Next();

 private:
  const KitInstrument* instrument_;
  std::vector<int> answering_;
  bool draws_ = false;  // some answering layer plays only on part of the draws
  std::mt19937 generator_;
  int64_t hits_ = 0;
  int64_t turn_ = 0;
};

// A layer's gain at a velocity: the instrument's, the layer's, and the
// layer's velocity tracking (the gain following velocity squared).
double LayerGain(const KitInstrument& instrument, const KitLayer& layer, double velocity);

}  // namespace tamboro
