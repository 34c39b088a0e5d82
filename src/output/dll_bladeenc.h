#pragma once
// The BladeEnc operations of a library that exports them itself (LAME's
// lame_enc.dll), loaded at run time. Its streams are pointers, wider than
// the interface's 32-bit handles, so the handles name them here; and it
// opens the file for the tag by a narrow name, so the path is handed over
// in a form it can open (platform/narrow_path.h), or refused with the
// reason before the library could stop the run with a message box.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/bladeenc.h"
#include "platform/dynamic_library.h"

namespace tamboro {

class DllBladeEnc : public BladeEnc {
 public:
  // Null with the loader's reason when the library cannot be loaded. An
  // operation the library does not export is not offered.
  static std::unique_ptr<DllBladeEnc> Load(const std::string& library_name, std::string* error);

  DllBladeEnc(const DllBladeEnc&) = delete;
  DllBladeEnc& operator=(const DllBladeEnc&) = delete;
  ~DllBladeEnc() override;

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
  std::string LastReason() const override { return last_reason_; }

 private:
  struct Exports;  // the library's functions
  struct Stream {
    void* library_stream = nullptr;
    uint32_t chunk_samples = 0;  // the most one beEncodeChunk takes
    int channels = 2;
    bool open = true;
    bool tag_pending = false;  // the library keeps the stream until its tag is written
  };

  DllBladeEnc(DynamicLibrary library, std::unique_ptr<Exports> exports);
  // The stream a handle names, or null; `open` asks for one not yet closed.
  Stream* Find(HBE_STREAM handle, bool open);
  void Forget(HBE_STREAM handle);
  // The path as the library opens files, or none with last_reason_ said.
  std::optional<std::string> LibraryPath(const char* path);

  DynamicLibrary library_;
  std::unique_ptr<Exports> exports_;
  // Handles are positions in this table plus one.
  std::vector<std::optional<Stream>> streams_;
  std::optional<HBE_STREAM> last_closed_;
  std::string last_reason_;
};

}  // namespace tamboro
