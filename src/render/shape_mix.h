#pragma once
// The mix given its length, after the mixdown and before its level: in
// reverse mode with --align the sound moved back to the hits' times; the
// performance repeated (--repeat), each repeat starting a length after the
// one before and the tails ringing on into it; then the file made the
// length (--tail cut, keep or wrap) or ended at its last sound (--trim).
// Each step is a command on the mix in place, and the stems' tracks take
// the same steps at the same frames, so they line up with the mix.

namespace tamboro {

struct RenderJob;
struct RenderEnv;

// A sample counts as sound when, at the mix's coming level, it is what a
// 16-bit file holds above -90 dBFS: two steps, reached from 1.5 up.
inline constexpr double kSoundFloor = 1.5 / 32768;

// True when the mix is as asked (or nothing was asked); false, with a
// warning, when a step failed and the mix is not to be delivered.
bool ShapeMix(const RenderJob& job, RenderEnv& env);

}  // namespace tamboro
