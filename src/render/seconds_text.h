#pragma once

#include <cstdint>
#include <string>

namespace tamboro {

// A position on a sound-tool line: seconds with six decimals, as "%f"
// prints them (1234 ms gives "1.234000").
std::string SecondsText(double seconds);
// The same for a whole number of milliseconds, made without the float
// formatter: the text SecondsText(ms * 0.001) gives, at a tenth of the cost
// (a line per hit is made with it).
std::string MillisecondsText(uint64_t ms);

// A position or length as a count of frames, not negative ("1200s"):
// exact at any rate.
std::string FramesText(int64_t frames);

}  // namespace tamboro
