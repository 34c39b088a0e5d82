/*
 * Gives each sample depth its words; a value outside the three cases falls back to "16-bit".
 */
#include "audio/sample_encoding.h"

namespace tamboro {

std::string DepthText(SampleDepth depth) {
  switch (depth) {
    case SampleDepth::k16: return "16-bit";
    case SampleDepth::k24: return "24-bit";
    case SampleDepth::kFloat32: return "32-bit float";
  }
  return "16-bit";
}

}  // namespace tamboro
