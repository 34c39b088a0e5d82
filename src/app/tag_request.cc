/*
 * Builds the audio tags for a pattern's files from the requested texts, falling back to defaults
 * taken from the pattern path and the program version.
 */
#include "app/tag_request.h"

#include <cmath>

#include "console/version.h"
#include "platform/clock.h"
#include "platform/path_text.h"
#include "render/output_names.h"

namespace tamboro {

AudioTags MakeAudioTags(const TagRequest& request, const std::string& pattern, std::optional<double> bpm,
                        std::time_t start) {
  const std::string program = std::string("TAMBORO v") + kVersionText;
  AudioTags tags;
  tags.title = request.title.value_or(PatternTitle(pattern));
  tags.artist = request.artist.value_or("");
  tags.comment = request.comment.value_or("made by " + program + " from " + FileNameOf(pattern));
  // std::lround rounds halves away from zero, so 121.5 becomes 122; without a tempo, bpm stays
  // unset.
  if (bpm) tags.bpm = static_cast<int>(std::lround(*bpm));
  tags.encoder = program;
  // The date comes from the run's start as year-month-day, so every file of one run carries the
  // same date.
  tags.date = FormatLocalTime(start, "%Y-%m-%d");
  return tags;
}

}  // namespace tamboro
