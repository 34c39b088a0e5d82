/*
 * Lists a drum's hits in order, each marked by whether a secondary window covers it; a steering
 * drum gets an empty list, since its hits are not heard.
 */
#include "render/played_hits.h"

#include "pattern/steering.h"
#include "render/secondary_window.h"

namespace tamboro {

std::vector<PlayedHit> PlayedHits(const PatternHeader& header, const PatternBody& body, int drum) {
  std::vector<PlayedHit> played;
  if (SteersSecondaries(header, body, drum)) return played;
  SecondaryWindow window(SecondaryWindowsFor(header, body, drum));
  const std::vector<uint32_t>& hits = HitsOf(body, drum);
  played.reserve(hits.size());
  for (uint32_t hit : hits) played.push_back({hit, window.TakesSecondary(hit)});
  return played;
}

}  // namespace tamboro
