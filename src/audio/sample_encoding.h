#pragma once
// How a file the run delivers holds its samples: the rate the render is
// made at by default, the depth, whether a cut to 16 bits is dithered, and
// the quality a lossy codec is asked for. The default is the system's
// output, byte for byte: 16-bit, no dither, the codecs fed the 16-bit values.
//
//   FileEncoding deep{SampleDepth::k24};

#include <string>

namespace tamboro {

// The rate a render is made at unless the run asks for another: the
// template's, and every sample's once converted.
inline constexpr int kDefaultSampleRate = 44100;

enum class SampleDepth { k16, k24, kFloat32 };

// Vorbis quality on oggenc's scale, 0 (smallest) to 10 (best): 5 (nominally
// 160 kbit/s in stereo at 44100 Hz) is where drums keep their attack.
inline constexpr double kDefaultVorbisQuality = 5;

struct FileEncoding {
  SampleDepth depth = SampleDepth::k16;
  // TPDF dither (two uniform draws per sample, ±1 step) before a cut to 16
  // bits; the same noise on every run.
  bool dither = false;
  // The mix is kept at full depth: a codec of floats (Vorbis) takes the mix
  // itself rather than its 16-bit values.
  bool full_depth = false;
  double vorbis_quality = kDefaultVorbisQuality;

  bool operator==(const FileEncoding&) const = default;
};

// "16-bit", "24-bit", "32-bit float".
std::string DepthText(SampleDepth depth);

}  // namespace tamboro
