#pragma once
// A Clip written by libsndfile, block by block, so a long mix is never held
// whole: FLAC, Ogg Vorbis, and WAV and AIFF deeper than 16 bits. The file
// appears whole or not at all (see OutputFile).

#include <cstdint>
#include <optional>
#include <string>

#include "audio/clip.h"
#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

struct SndfileTarget {
  int format = 0;        // libsndfile's major format and subtype
  const char* name = "";   // the file type, in messages
  const char* codec = "";  // the codec, in messages about its quality
  std::optional<double> vbr_quality;  // on libsndfile's scale, 0 (smallest) to 1 (best)
};

// The samples go to libsndfile as the subtype wants them: 16-bit (dithered
// as `encoding` says) or 24-bit values, or floats. A Vorbis stream takes the
// 16-bit values back as floats, so it sounds as the WAV would, unless the
// encoding keeps the mix at full depth. *clipped (when given) counts the
// samples that did not fit 16 or 24 bits (with floats: those past full
// scale, which a 16-bit player cuts). An existing file of that name is
// replaced, or kept as on_taken says.
bool WriteThroughSndfile(const std::string& path, const Clip& clip, const SndfileTarget& target,
                         const FileEncoding& encoding, int64_t* clipped, std::string* error,
                         const OnNameTaken& on_taken);

}  // namespace tamboro
