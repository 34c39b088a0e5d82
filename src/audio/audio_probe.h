#pragma once
// What a sound file holds, without decoding it: its type, rate, channels and
// length, as libsndfile reads its header.

#include <cstdint>
#include <string>

namespace tamboro {

struct AudioFileInfo {
  std::string format;  // as libsndfile names it: "WAV (Microsoft)", "AIFF (Apple/SGI)", ...
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;
  double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

// False, with the reason naming the file, when it is no sound file.
bool ProbeAudioFile(const std::string& path, AudioFileInfo* info, std::string* error);

}  // namespace tamboro
