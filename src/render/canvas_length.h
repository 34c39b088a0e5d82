#pragma once
// How long the render makes its canvas, and so the mix: one copy of the
// template "5.dat", lengthened by one more copy at each five-second mark
// from 15 s that the last hit plus 12.5 s of ring-out passes. In reverse
// mode every hit lies five seconds later, so the marks start at 0 s.
//
//   last hit 7501 ms: marks 15000, 20000 -> three copies of the template

#include <cstdint>
#include <vector>

namespace tamboro {

struct PatternBody;
struct Settings;

// The marks (ms) at which the canvas is lengthened, in order.
std::vector<uint64_t> CanvasMarks(const PatternBody& body, const Settings& settings);

// Copies of the template the canvas holds: one, and one per mark.
uint64_t CanvasTemplateCopies(const PatternBody& body, const Settings& settings);

}  // namespace tamboro
