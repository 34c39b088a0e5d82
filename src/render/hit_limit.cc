/*
 * Enforces the kLatestHitMs bound on a render job's hit lists. LeaveOutLateHits first gets the
 * latest hit that will be kept from LatestKeptHit. It then removes later hits drum by drum, with
 * one warning per affected drum. Last, it lowers the body's max_hit_time to that kept hit.
 */
#include "render/hit_limit.h"

#include <algorithm>
#include <string>

#include "render/render_pattern.h"
#include "render/status.h"

namespace tamboro {

uint32_t LatestKeptHit(const PatternBody& body) {
  // Takes max_hit_time as the largest hit: when it is within the bound, nothing needs a scan.
  if (body.max_hit_time <= kLatestHitMs) return body.max_hit_time;
  uint32_t latest = 0;
  for (const std::vector<uint32_t>& hits : body.hits) {
    for (uint32_t t : hits) {
      if (t <= kLatestHitMs) latest = std::max(latest, t);
    }
  }
  return latest;
}

void LeaveOutLateHits(RenderJob& job, RenderEnv& env) {
  if (job.body.max_hit_time <= kLatestHitMs) return;
  // Taken before the erases below, while the body still holds every hit.
  const uint32_t latest_kept = LatestKeptHit(job.body);
  for (size_t d = 0; d < job.body.hits.size(); ++d) {
    std::vector<uint32_t>& hits = job.body.hits[d];
    const auto late = [](uint32_t t) { return t > kLatestHitMs; };
    const auto first_late = std::find_if(hits.begin(), hits.end(), late);
    if (first_late != hits.end()) {
      // This is the first late hit in the list's stored order, which is the time the warning
      // quotes.
      const uint32_t example = *first_late;
      const size_t count = static_cast<size_t>(std::count_if(hits.begin(), hits.end(), late));
      hits.erase(std::remove_if(hits.begin(), hits.end(), late), hits.end());
      Warn(env,
           "Drum " + std::to_string(d + 1) + ": " + std::to_string(count) +
               " hit(s) left out, later than " + std::to_string(kLatestHitMs) + " ms (first at " +
               std::to_string(example) + " ms)");
    }
  }
  job.body.max_hit_time = latest_kept;
}

}  // namespace tamboro
