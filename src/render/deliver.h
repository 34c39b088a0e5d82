#pragma once
// The last stage of a render: name the output, ask for the format when none
// is set, turn "final.wav" into MP3, WAV, AIFF, FLAC or Ogg Vorbis next to
// the input, and write the closing lines.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "render/render_env.h"

namespace tamboro {

struct DeliveryRequest {
  std::string program_dir;   // ends in '/'
  bool mix_made = false;     // the mixdown made the mix
  std::string output_base;   // input path without its extension; grows by suffix and extension
  int output_format = 0;     // as Settings::output_format; any other number: unknown
  uint8_t stereo = 0;
  std::time_t start_time = 0;
  std::string exact_output;  // when set, the output's whole name, used as given
};

// A file delivery wrote to disk, and how many of its samples did not fit 16
// bits (-1 when not known).
struct WrittenFile {
  std::string path;
  int64_t clipped = 0;
};

struct [[nodiscard]] DeliveryResult {
  bool delivered = false;          // the output was written completely
  std::vector<WrittenFile> files;  // the output, or the mix kept instead
  int64_t mix_samples = 0;         // samples in the mix (frames times channels)
  int format = 0;                  // the format delivered or tried (after the menu)
  std::string output;              // the output's name
  std::string failure;             // when not delivered: why, as the closing lines say it
};

// Work that follows the output's making but belongs before the closing
// lines (the stems): it may add files and warnings of its own.
using BeforeClosing = std::function<void(DeliveryResult& result)>;

// request.output_base ends as the output's full name.
DeliveryResult DeliverOutput(DeliveryRequest& request, RenderEnv& env,
                             const BeforeClosing& before_closing = {});

}  // namespace tamboro
