#pragma once
// FLAC (16- or 24-bit) and Ogg Vorbis files, encoded by libsndfile from a
// Clip block by block, so a long mix is never held whole.

#include <cstdint>
#include <string>

#include "audio/clip.h"
#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

enum class CompressedFileType { kFlac, kOggVorbis };

// The type a path's extension names: ".flac" or ".ogg" (any case).
bool CompressedFileTypeOf(const std::string& path, CompressedFileType* type);

// Whether the type holds samples of that depth (FLAC holds no floats; a
// Vorbis stream is coded from floats whatever the depth asked for).
bool CompressedTypeHolds(CompressedFileType type, SampleDepth depth);

// Writes the clip, whole or not at all (see OutputFile). By default the
// sound is cut to 16 bits first, exactly as for a WAV, so *clipped (when
// given) counts the same samples a WAV of the clip would clip; `encoding`
// may ask for 24-bit FLAC, dither, a Vorbis stream of the full-depth mix and
// its quality. An existing file of that name is replaced, or kept as
// on_taken says.
bool WriteCompressedAudioFile(const std::string& path, const Clip& clip, CompressedFileType type,
                              const FileEncoding& encoding, int64_t* clipped, std::string* error,
                              const OnNameTaken& on_taken = {});

}  // namespace tamboro
