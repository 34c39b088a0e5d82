#pragma once
// How a measured loudness is said, in the closing summary and by --info:
//   "-16.6 LUFS integrated, range 3.1 LU, true peak +0.8 dBTP"
//   "not measurable (too quiet or too short), true peak -75.5 dBTP"
//   "none: the mix is silent"

#include <string>

#include "audio/loudness.h"

namespace tamboro {

std::string LoudnessText(const Loudness& loudness);

// "+0.8 dBTP", "-14.0 LUFS": one decimal, a sign always for a peak.
std::string LufsText(double lufs);
std::string DbtpText(double dbtp);

}  // namespace tamboro
