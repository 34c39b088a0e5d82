#pragma once
// The BladeEnc encoder layer's seven operations; an interface so tests can swap it.

#include <cstdint>
#include <string>

#include "output/bladeenc_records.h"

namespace tamboro {

enum class BeOperation {
  kInitStream,
  kEncodeChunk,
  kDeinitStream,
  kCloseStream,
  kVersion,
  kWriteVBRHeader,
  kWriteInfoTag,
  kEncodeChunkFloat,  // optional: the stream fed floats, for a mix kept at full depth
};

// The operations keep the names the encoder library exports. Counts of
// samples are 16-bit values, the channels of a frame counted apart. Paths
// are UTF-8, as everywhere in the program.
class BladeEnc {
 public:
  virtual ~BladeEnc() = default;

  // False for an operation the library lacks; it then does nothing or
  // returns an error code.
  virtual bool Offers(BeOperation operation) const = 0;

  // Fills samples per chunk, the output buffer size in bytes and the handle.
  virtual BE_ERR beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* buffer_size,
                              HBE_STREAM* stream) = 0;
  virtual BE_ERR beEncodeChunk(HBE_STREAM stream, uint32_t samples, const int16_t* pcm,
                               uint8_t* output, uint32_t* output_bytes) = 0;
  // `samples` frames of floats on the 16-bit scale (full scale 32768), the
  // channels apart (`right` unread for a mono stream), as lame_enc.dll's
  // beEncodeChunkFloatS16NI takes them; at most a chunk's samples in all.
  // A layer without it refuses.
  virtual BE_ERR beEncodeChunkFloatS16NI(HBE_STREAM, uint32_t, const float*, const float*, uint8_t*, uint32_t*) {
    return BE_ERR_INVALID_FORMAT;
  }
  // Gives the stream's last bytes.
  virtual BE_ERR beDeinitStream(HBE_STREAM stream, uint8_t* output, uint32_t* output_bytes) = 0;
  virtual BE_ERR beCloseStream(HBE_STREAM stream) = 0;
  virtual void beVersion(BE_VERSION* version) const = 0;
  // Writes the VBR header of the last closed stream into the file at path.
  virtual BE_ERR beWriteVBRHeader(const char* path) = 0;
  // Writes the closed stream's VBR/info tag into the file at path.
  virtual BE_ERR beWriteInfoTag(HBE_STREAM stream, const char* path) = 0;

  // What the layer knows of the last failure beyond its code (a path the
  // library cannot open); empty when nothing.
  virtual std::string LastReason() const { return {}; }
};

}  // namespace tamboro
