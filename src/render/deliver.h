#pragma once
// The last stage of a render: name the output, ask for the format when none
// is set, turn "final.wav" into MP3, WAV, AIFF, FLAC or Ogg Vorbis next to
// the input, and write the closing lines.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/sample_encoding.h"
#include "output/audio_tags.h"
#include "render/output_claims.h"
#include "render/render_env.h"

namespace tamboro {

struct DeliveryRequest {
  std::string program_dir;   // ends in '/'
  bool mix_made = false;     // the mixdown made the mix
  std::string output_base;   // input path without its extension; ends as the output's name
  int output_format = 0;     // as Settings::output_format; any other number: unknown
  uint8_t stereo = 0;
  std::time_t start_time = 0;
  std::string output_folder;  // when set, where the output goes (ends in '/')
  std::string exact_output;  // when set, the output's whole name, used as given
  bool no_clobber = false;   // an existing file keeps its name; the output takes the next
  OutputClaims* claims = nullptr;  // names given already; null: none
  std::vector<std::string>* placed = nullptr;  // each file put in place is added; null: not kept
  FileEncoding encoding;     // how the output (and a mix kept instead) holds its samples
  std::optional<AudioTags> tags;  // written into the output before it has its name; none: no tags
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

// request.output_base ends as the output's full name, as written. A mix
// kept by an earlier run in the program folder goes once the output is
// made.
DeliveryResult DeliverOutput(DeliveryRequest& request, RenderEnv& env,
                             const BeforeClosing& before_closing = {});

}  // namespace tamboro
