#include "kit/layer_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamboro {
namespace {

// How far a velocity lies outside a layer's range; 0 inside.
double Outside(const KitLayer& layer, double velocity) {
  if (velocity < layer.min_velocity) return layer.min_velocity - velocity;
  if (velocity > layer.max_velocity) return velocity - layer.max_velocity;
  return 0;
}

// A draw in [0, 1) from 24 bits of the generator: the same on every build,
// which std::uniform_real_distribution does not promise.
double Draw(std::mt19937& generator) { return static_cast<double>(generator() >> 8) / (1 << 24); }

}  // namespace

LayerChoice::LayerChoice(const KitInstrument& instrument, double velocity, uint32_t seed)
    : instrument_(&instrument), generator_(seed) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const KitLayer& layer : instrument.layers) nearest = std::min(nearest, Outside(layer, velocity));
  for (size_t i = 0; i < instrument.layers.size(); ++i) {
    const KitLayer& layer = instrument.layers[i];
    if (Outside(layer, velocity) != nearest) continue;
    answering_.push_back(static_cast<int>(i));
    if (layer.lo_random > 0 || layer.hi_random < 1) draws_ = true;
  }
}

int LayerChoice::Next() {
  if (answering_.empty()) return -1;
  const auto& layers = instrument_->layers;
  const int64_t hit = hits_++;
  // Each step keeps the layers it allows, or all before it when it allows none.
  std::vector<int> chosen;
  for (int i : answering_) {
    const KitLayer& layer = layers[i];
    const int length = std::max(1, layer.seq_length);
    if (hit % length + 1 == layer.seq_position) chosen.push_back(i);
  }
  if (chosen.empty()) chosen = answering_;
  if (draws_) {
    const double draw = Draw(generator_);
    std::vector<int> drawn;
    for (int i : chosen) {
      if (draw >= layers[i].lo_random && draw < layers[i].hi_random) drawn.push_back(i);
    }
    if (!drawn.empty()) chosen = std::move(drawn);
  }
  if (chosen.size() == 1) return chosen.front();
  return chosen[static_cast<size_t>(turn_++ % static_cast<int64_t>(chosen.size()))];
}

double LayerGain(const KitInstrument& instrument, const KitLayer& layer, double velocity) {
  const double t = std::clamp(layer.velocity_tracking, -1.0, 1.0);
  const double curve = velocity * velocity;
  const double tracking = t >= 0 ? 1 - t + t * curve : 1 + t * curve;
  return instrument.gain * layer.gain * tracking;
}

}  // namespace tamboro
