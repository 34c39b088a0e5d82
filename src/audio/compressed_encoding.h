#pragma once
// FLAC (16-bit) and Ogg Vorbis files, encoded by libsndfile from a Clip
// block by block, so a long mix is never held whole.

#include <cstdint>
#include <string>

#include "audio/clip.h"
#include "platform/output_file.h"

namespace tamboro {

enum class CompressedFileType { kFlac, kOggVorbis };

// The type a path's extension names: ".flac" or ".ogg" (any case).
bool CompressedFileTypeOf(const std::string& path, CompressedFileType* type);

// Vorbis quality on libsndfile's scale, 0 (smallest) to 1 (best): 0.5 is
// oggenc's -q 5 (nominally 160 kbit/s in stereo at 44100 Hz), where drums
// keep their attack; libsndfile's own default is 0.4.
inline constexpr double kVorbisQuality = 0.5;

// Writes the clip, whole or not at all (see OutputFile). The sound is cut
// to 16 bits first, exactly as for a WAV, so *clipped (when given) counts
// the same samples a WAV of the clip would clip. An existing file of that
// name is replaced, or kept as on_taken says.
bool WriteCompressedAudioFile(const std::string& path, const Clip& clip, CompressedFileType type,
                              int64_t* clipped, std::string* error, const OnNameTaken& on_taken = {});

}  // namespace tamboro
