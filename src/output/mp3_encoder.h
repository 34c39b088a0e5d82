#pragma once
// The MP3 step of delivery; an interface so delivery tests can swap it.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/output_file.h"

namespace tamboro {

struct Mp3Result {
  int code = 0;          // 0 when the MP3 file was written to the end, -1 otherwise
  std::string reason;    // why it failed; empty on success
  std::string warning;   // on success: what went wrong without spoiling the sound
  int64_t clipped = -1;  // samples that did not fit 16 bits; -1 when not known

  static Mp3Result Failure(std::string why) { return {-1, std::move(why), {}, -1}; }
};

class Mp3Encoder {
 public:
  virtual ~Mp3Encoder() = default;
  // Encodes the 16-bit WAV at wav_path (read through the run's WorkDir,
  // skipping its 44-byte header) into the file mp3_path, which replaces an
  // existing file of that name or keeps it as on_taken says.
  virtual Mp3Result Encode(const std::string& wav_path, const std::string& mp3_path,
                           uint8_t stereo, const OnNameTaken& on_taken) = 0;
};

}  // namespace tamboro
