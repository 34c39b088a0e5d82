#pragma once
// The first stage of a render: the silent template copied to "5.aiff" and to
// the canvas, the canvas lengthened past the last hit, secondaries flags
// without hits cleared, and every needed sample converted to mono at the
// render's rate (44100 Hz unless the run asks for another).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "pattern/drums.h"

namespace tamboro {

struct RenderJob;
struct RenderEnv;

// A kit's sample as converted for the render.
struct KitSample {
  std::string file;    // the working file
  int64_t frames = 0;  // its length at the track rate
};

// The converted samples the later stages may use, by sample index; with a
// kit, its layers by instrument and layer, for the slots it plays (a layer
// that could not be converted is absent).
struct PreparedSamples {
  std::array<bool, kSampleSlots> ready{};
  std::map<std::pair<int, int>, KitSample> kit;
};

// Number of sample slots a job uses: twice the drums in the new layout.
int SampleCount(const RenderJob& job);

// Clears the secondaries flags of drums 5 and 10 when they have no hits. A
// sample that cannot be converted is reported (drum, name, path tried) and
// left unready; when not one of the samples is there, a warning says where
// they belong. A slot a kit's instrument plays takes the instrument's
// layers that answer the velocity instead, each converted once. Returns false, after a message, when the template "5.dat"
// is missing or cannot be copied, or the canvas cannot be lengthened: then
// no audio can be made at all.
bool PrepareCanvasAndSamples(RenderJob& job, RenderEnv& env, PreparedSamples& samples);

}  // namespace tamboro
