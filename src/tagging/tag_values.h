#pragma once
// What goes into a delivered file's tags, and the form its format keeps
// them in.

#include <optional>
#include <string>

namespace tamboro {

// Every text in UTF-8; an empty one (or no tempo) is left out.
struct AudioTags {
  std::string title;
  std::string artist;
  std::string comment;
  std::optional<int> bpm;  // whole beats per minute
  std::string encoder;
  std::string date;        // "YYYY-MM-DD"
};

enum class TagFormat { kMp3, kFlac, kOggVorbis, kWav, kAiff };

}  // namespace tamboro
