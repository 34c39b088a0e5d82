#include "audio/compressed_encoding.h"

#include <sndfile.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "audio/sndfile_writing.h"
#include "platform/path_text.h"

namespace tamboro {
namespace {

// oggenc's quality scale, 0 to 10, is libsndfile's 0 to 1 times ten
// (libsndfile takes nothing below oggenc's 0).
constexpr double kOggencScale = 10;

// What libsndfile is asked for, a row per type.
struct SndfileType {
  CompressedFileType type;
  std::string_view extension;  // lower case, without the dot
  const char* name;            // in messages
  const char* codec;           // in messages about the codec's settings
  int major;                   // libsndfile's major format
  bool vorbis;                 // a codec of floats with a quality, not of PCM
};

constexpr SndfileType kSndfileTypes[] = {
    {CompressedFileType::kFlac, "flac", "FLAC", "FLAC", SF_FORMAT_FLAC, /*vorbis=*/false},
    {CompressedFileType::kOggVorbis, "ogg", "Ogg Vorbis", "Vorbis", SF_FORMAT_OGG, /*vorbis=*/true},
};

const SndfileType& RowOf(CompressedFileType type) {
  for (const SndfileType& row : kSndfileTypes) {
    if (row.type == type) return row;
  }
  // Every enumerator has a row; the table's test writes each.
  std::abort();
}

}  // namespace

bool CompressedFileTypeOf(const std::string& path, CompressedFileType* type) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < FileNameStart(path)) return false;  // a dot in a folder's name
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const SndfileType& row : kSndfileTypes) {
    if (ext == row.extension) {
      *type = row.type;
      return true;
    }
  }
  return false;
}

bool CompressedTypeHolds(CompressedFileType type, SampleDepth depth) {
  return RowOf(type).vorbis || depth != SampleDepth::kFloat32;
}

bool WriteCompressedAudioFile(const std::string& path, const Clip& clip, CompressedFileType type,
                              const FileEncoding& encoding, int64_t* clipped, std::string* error,
                              const OnNameTaken& on_taken) {
  const SndfileType& row = RowOf(type);
  if (!CompressedTypeHolds(type, encoding.depth)) {
    *error = "cannot write \"" + path + "\": a " + row.name + " file cannot hold " + DepthText(encoding.depth) +
             " samples";
    return false;
  }
  SndfileTarget target;
  target.name = row.name;
  target.codec = row.codec;
  if (row.vorbis) {
    target.format = row.major | SF_FORMAT_VORBIS;
    target.vbr_quality = encoding.vorbis_quality / kOggencScale;
  } else {
    target.format = row.major | (encoding.depth == SampleDepth::k24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
  }
  return WriteThroughSndfile(path, clip, target, encoding, clipped, error, on_taken);
}

}  // namespace tamboro
