#pragma once
// The BladeEnc operations over LAME's shared library, loaded at run time (no
// link-time dependency, so a missing LAME is a clear run-time failure). The
// library's name is the platform's (platform/encoder_library.h).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/bladeenc.h"
#include "platform/dynamic_library.h"

namespace tamboro {

class LameBladeEnc : public BladeEnc {
 public:
  // Null with the reason when the library cannot be loaded. An operation
  // whose LAME functions the library lacks is not offered.
  static std::unique_ptr<LameBladeEnc> Load(const std::string& library_name, std::string* error);

  LameBladeEnc(const LameBladeEnc&) = delete;
  LameBladeEnc& operator=(const LameBladeEnc&) = delete;
  ~LameBladeEnc() override;

  bool Offers(BeOperation operation) const override;
  BE_ERR beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* buffer_size,
                      HBE_STREAM* handle) override;
  BE_ERR beEncodeChunk(HBE_STREAM handle, uint32_t samples, const int16_t* pcm, uint8_t* output,
                       uint32_t* output_bytes) override;
  BE_ERR beEncodeChunkFloatS16NI(HBE_STREAM handle, uint32_t samples, const float* left, const float* right,
                                 uint8_t* output, uint32_t* output_bytes) override;
  BE_ERR beDeinitStream(HBE_STREAM handle, uint8_t* output, uint32_t* output_bytes) override;
  BE_ERR beCloseStream(HBE_STREAM handle) override;
  void beVersion(BE_VERSION* version) const override;
  BE_ERR beWriteVBRHeader(const char* path) override;
  BE_ERR beWriteInfoTag(HBE_STREAM handle, const char* path) override;

 private:
  struct Lame;    // the LAME functions in use
  struct Stream;  // one encoder context

  LameBladeEnc(DynamicLibrary library, std::unique_ptr<Lame> lame);

  // The stream a handle names, or null; `open` asks for one not yet closed.
  Stream* Find(HBE_STREAM handle, bool open);
  void Release(HBE_STREAM handle);
  // Keeps a new stream in the first free slot; its handle.
  HBE_STREAM Keep(std::unique_ptr<Stream> stream);

  DynamicLibrary library_;
  std::unique_ptr<Lame> lame_;
  // Handles are positions in this table plus one: the interface's handle is
  // 32 bits wide, too narrow for a pointer.
  std::vector<std::unique_ptr<Stream>> streams_;
  std::optional<HBE_STREAM> last_closed_;
};

}  // namespace tamboro
