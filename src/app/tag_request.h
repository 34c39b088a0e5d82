#pragma once
// The tags a call asks for (--tags, --title, --artist, --comment) and the
// tags a pattern's files get from them: each text given, else its default.
//
//   MakeAudioTags({}, "/songs/groove.ktb", 121.6, start)
//     -> title "groove", comment "made by TAMBORO v.97a from groove.ktb",
//        tempo 122, encoder "TAMBORO v.97a", the start's date

#include <ctime>
#include <optional>
#include <string>

#include "output/audio_tags.h"

namespace tamboro {

// Each text as given (an empty one leaves its tag out); none: the default.
struct TagRequest {
  std::optional<std::string> title;    // default: the pattern's name
  std::optional<std::string> artist;   // default: none
  std::optional<std::string> comment;  // default: "made by TAMBORO <version> from <pattern>"
};

// The tags of the pattern at `pattern` (as given), with its tempo (rounded
// to whole beats) and the date of the run's start, in local time.
AudioTags MakeAudioTags(const TagRequest& request, const std::string& pattern, std::optional<double> bpm,
                        std::time_t start);

}  // namespace tamboro
