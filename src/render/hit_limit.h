#pragma once
// A bound on hit times. A corrupt or hostile pattern can hold times of
// weeks; the canvas grows by five seconds per line up to the last hit, so
// such a time would make the run endless and its audio huge. The loader
// refuses such patterns; this guards renders that do not come through it.

#include <cstdint>

#include "pattern/ktb_layout.h"

namespace tamboro {

struct PatternBody;
struct RenderJob;
struct RenderEnv;

// The loader's bound: a 16-bit stereo WAV cannot hold much more.
inline constexpr uint32_t kLatestHitMs = kMaxHitTimeMs;

// The latest hit the render keeps: the body's largest, or the largest of
// those within kLatestHitMs.
uint32_t LatestKeptHit(const PatternBody& body);

// Removes hits later than kLatestHitMs from job.body.hits, with one warning per
// drum that had any, and sets job.body.max_hit_time to the latest hit kept.
void LeaveOutLateHits(RenderJob& job, RenderEnv& env);

}  // namespace tamboro
