#pragma once
// A read drum kit as short text, for tests that compare a whole kit with
// what its file says: one line per instrument,
//   name [note N] [gain G] [pan P] [choke G/B fade F]: layer; layer
// each layer its sample and the fields that differ from a plain layer's.

#include <cstdio>
#include <string>

#include "kit/drum_kit.h"

namespace tamboro::testing {

inline std::string KitNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

inline std::string KitLayerText(const KitLayer& layer) {
  std::string text = layer.sample;
  if (layer.min_velocity != 0 || layer.max_velocity != 1) {
    text += " v" + KitNumber(layer.min_velocity) + "-" + KitNumber(layer.max_velocity);
  }
  if (layer.gain != 1) text += " g" + KitNumber(layer.gain);
  if (layer.velocity_tracking != 0) text += " vt" + KitNumber(layer.velocity_tracking);
  if (layer.offset != 0) text += " offset " + std::to_string(layer.offset);
  if (layer.end) text += " end " + std::to_string(*layer.end);
  if (layer.seq_length != 1 || layer.seq_position != 1) {
    text += " seq " + std::to_string(layer.seq_position) + "/" + std::to_string(layer.seq_length);
  }
  if (layer.lo_random != 0 || layer.hi_random != 1) {
    text += " rand " + KitNumber(layer.lo_random) + "-" + KitNumber(layer.hi_random);
  }
  return text;
}

inline std::string KitInstrumentText(const KitInstrument& instrument) {
  std::string text = instrument.name;
  if (instrument.note) text += " note " + std::to_string(*instrument.note);
  if (instrument.gain != 1) text += " gain " + KitNumber(instrument.gain);
  if (instrument.pan != 0) text += " pan " + KitNumber(instrument.pan);
  if (instrument.choke_group || instrument.choked_by || instrument.choke_fade != KitInstrument{}.choke_fade) {
    const auto group = [](const std::optional<int>& g) { return g ? std::to_string(*g) : std::string("-"); };
    text += " choke " + group(instrument.choke_group) + "/" + group(instrument.choked_by) + " fade " +
            KitNumber(instrument.choke_fade);
  }
  text += ":";
  for (size_t i = 0; i < instrument.layers.size(); ++i) {
    text += (i == 0 ? " " : "; ") + KitLayerText(instrument.layers[i]);
  }
  return text;
}

inline std::string KitText(const DrumKit& kit) {
  std::string text;
  for (const KitInstrument& instrument : kit.instruments) text += KitInstrumentText(instrument) + "\n";
  return text;
}

}  // namespace tamboro::testing
