#include "output/dll_bladeenc.h"

#include <cstring>

#include "platform/narrow_path.h"

namespace tamboro {

// As the library declares them: its stream is a pointer, its DWORDs and
// error codes 32 bits wide.
struct DllBladeEnc::Exports {
  using LibraryStream = void*;
  BE_ERR (*init)(BE_CONFIG*, uint32_t*, uint32_t*, LibraryStream*) = nullptr;
  BE_ERR (*encode)(LibraryStream, uint32_t, int16_t*, uint8_t*, uint32_t*) = nullptr;
  BE_ERR (*deinit)(LibraryStream, uint8_t*, uint32_t*) = nullptr;
  BE_ERR (*close)(LibraryStream) = nullptr;
  void (*version)(BE_VERSION*) = nullptr;
  BE_ERR (*vbr_header)(const char*) = nullptr;
  BE_ERR (*info_tag)(LibraryStream, const char*) = nullptr;
  // Optional: samples per channel, each channel apart.
  BE_ERR (*encode_float)(LibraryStream, uint32_t, float*, float*, uint8_t*, uint32_t*) = nullptr;
};

std::unique_ptr<DllBladeEnc> DllBladeEnc::Load(const std::string& library_name, std::string* error) {
  std::optional<DynamicLibrary> library = DynamicLibrary::Open(library_name, error);
  if (!library) return nullptr;
  auto exports = std::make_unique<Exports>();
  auto find = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library->Symbol(name));
  };
  find(exports->init, "beInitStream");
  find(exports->encode, "beEncodeChunk");
  find(exports->deinit, "beDeinitStream");
  find(exports->close, "beCloseStream");
  find(exports->version, "beVersion");
  find(exports->vbr_header, "beWriteVBRHeader");
  find(exports->info_tag, "beWriteInfoTag");
  find(exports->encode_float, "beEncodeChunkFloatS16NI");
  return std::unique_ptr<DllBladeEnc>(new DllBladeEnc(std::move(*library), std::move(exports)));
}

DllBladeEnc::DllBladeEnc(DynamicLibrary library, std::unique_ptr<Exports> exports)
    : library_(std::move(library)), exports_(std::move(exports)) {}

DllBladeEnc::~DllBladeEnc() {
  // An open stream is let go. One closed and waiting for its tag stays with
  // the library: only writing a tag frees it.
  for (std::optional<Stream>& stream : streams_) {
    if (stream && stream->open && exports_->close != nullptr) exports_->close(stream->library_stream);
  }
}

bool DllBladeEnc::Offers(BeOperation operation) const {
  switch (operation) {
    case BeOperation::kInitStream: return exports_->init != nullptr;
    case BeOperation::kEncodeChunk: return exports_->encode != nullptr;
    case BeOperation::kDeinitStream: return exports_->deinit != nullptr;
    case BeOperation::kCloseStream: return exports_->close != nullptr;
    case BeOperation::kVersion: return exports_->version != nullptr;
    case BeOperation::kWriteVBRHeader: return exports_->info_tag != nullptr || exports_->vbr_header != nullptr;
    case BeOperation::kWriteInfoTag: return exports_->info_tag != nullptr;
    case BeOperation::kEncodeChunkFloat: return exports_->encode_float != nullptr;
  }
  return false;
}

DllBladeEnc::Stream* DllBladeEnc::Find(HBE_STREAM handle, bool open) {
  if (handle == 0 || handle > streams_.size()) return nullptr;
  std::optional<Stream>& stream = streams_[handle - 1];
  if (!stream || (open && !stream->open)) return nullptr;
  return &*stream;
}

void DllBladeEnc::Forget(HBE_STREAM handle) {
  if (handle != 0 && handle <= streams_.size()) streams_[handle - 1].reset();
  if (last_closed_ == handle) last_closed_.reset();
}

BE_ERR DllBladeEnc::beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* buffer_size,
                                 HBE_STREAM* handle) {
  if (config == nullptr || samples == nullptr || buffer_size == nullptr || handle == nullptr) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  if (exports_->init == nullptr) return BE_ERR_NO_MORE_HANDLES;
  // The library copies dwStructSize bytes into a record of its own size:
  // only ours, whole, is handed over.
  if (config->dwConfig != BE_CONFIG_LAME || config->format.LHV1.dwStructVersion < 1 ||
      config->format.LHV1.dwStructSize != sizeof(BE_CONFIG)) {
    return BE_ERR_INVALID_FORMAT;
  }
  Exports::LibraryStream library_stream = nullptr;
  const BE_ERR code = exports_->init(config, samples, buffer_size, &library_stream);
  if (code != BE_ERR_SUCCESSFUL) {
    // The library made its stream before it refused the settings.
    if (library_stream != nullptr && exports_->close != nullptr) exports_->close(library_stream);
    return code;
  }
  Stream stream;
  stream.library_stream = library_stream;
  stream.chunk_samples = *samples;
  stream.channels = config->format.LHV1.nMode == BE_MP3_MODE_MONO ? 1 : 2;
  stream.tag_pending = config->format.LHV1.bWriteVBRHeader != 0;
  size_t slot = 0;
  while (slot < streams_.size() && streams_[slot]) ++slot;
  if (slot == streams_.size()) streams_.emplace_back();
  streams_[slot] = stream;
  *handle = static_cast<HBE_STREAM>(slot + 1);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR DllBladeEnc::beEncodeChunk(HBE_STREAM handle, uint32_t samples, const int16_t* pcm, uint8_t* output,
                                  uint32_t* output_bytes) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (output_bytes == nullptr || output == nullptr || (samples > 0 && pcm == nullptr)) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  // The library writes without a bound: the output buffer is sized for one
  // chunk at most.
  if (samples > stream->chunk_samples) return BE_ERR_BUFFER_TOO_SMALL;
  // The library does not write to the samples; its declaration lacks const.
  return exports_->encode(stream->library_stream, samples, const_cast<int16_t*>(pcm), output, output_bytes);
}

BE_ERR DllBladeEnc::beEncodeChunkFloatS16NI(HBE_STREAM handle, uint32_t samples, const float* left,
                                            const float* right, uint8_t* output, uint32_t* output_bytes) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (exports_->encode_float == nullptr) return BE_ERR_INVALID_FORMAT;
  if (output_bytes == nullptr || output == nullptr || (samples > 0 && (left == nullptr || right == nullptr))) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  // The library writes without a bound: no more than one chunk's samples.
  if (static_cast<uint64_t>(samples) * stream->channels > stream->chunk_samples) return BE_ERR_BUFFER_TOO_SMALL;
  // The library does not write to the samples; its declaration lacks const.
  return exports_->encode_float(stream->library_stream, samples, const_cast<float*>(left),
                                const_cast<float*>(stream->channels == 1 ? left : right), output, output_bytes);
}

BE_ERR DllBladeEnc::beDeinitStream(HBE_STREAM handle, uint8_t* output, uint32_t* output_bytes) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (output == nullptr || output_bytes == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  return exports_->deinit(stream->library_stream, output, output_bytes);
}

BE_ERR DllBladeEnc::beCloseStream(HBE_STREAM handle) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  const BE_ERR code = exports_->close(stream->library_stream);
  stream->open = false;
  if (stream->tag_pending) {
    last_closed_ = handle;
  } else {
    Forget(handle);  // the library has let it go
  }
  return code;
}

void DllBladeEnc::beVersion(BE_VERSION* version) const {
  if (version == nullptr) return;
  std::memset(version, 0, sizeof *version);
  if (exports_->version != nullptr) exports_->version(version);
}

std::optional<std::string> DllBladeEnc::LibraryPath(const char* path) {
  if (path == nullptr) {
    last_reason_ = "no file was named";
    return std::nullopt;
  }
  std::string narrow, why;
  if (!NarrowPath(path, &narrow, &why)) {
    last_reason_ = "the encoder library cannot open \"" + std::string(path) + "\": " + why;
    return std::nullopt;
  }
  return narrow;
}

BE_ERR DllBladeEnc::beWriteInfoTag(HBE_STREAM handle, const char* path) {
  last_reason_.clear();
  Stream* stream = Find(handle, false);
  if (stream == nullptr || exports_->info_tag == nullptr) return BE_ERR_INVALID_HANDLE;
  // A stream without a tag opens no file; the library only lets it go.
  const std::optional<std::string> narrow = stream->tag_pending ? LibraryPath(path) : std::string();
  if (!narrow) {
    // Left with the library: it would show its message box and wait.
    Forget(handle);
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  const BE_ERR code = exports_->info_tag(stream->library_stream, narrow->c_str());
  Forget(handle);
  return code;
}

BE_ERR DllBladeEnc::beWriteVBRHeader(const char* path) {
  if (!last_closed_) return BE_ERR_INVALID_HANDLE;
  if (exports_->info_tag != nullptr) return beWriteInfoTag(*last_closed_, path);
  // A library without beWriteInfoTag keeps the last closed stream itself.
  last_reason_.clear();
  const std::optional<std::string> narrow = LibraryPath(path);
  if (!narrow || exports_->vbr_header == nullptr) {
    Forget(*last_closed_);
    return narrow ? BE_ERR_INVALID_HANDLE : BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  const BE_ERR code = exports_->vbr_header(narrow->c_str());
  Forget(*last_closed_);
  return code;
}

}  // namespace tamboro
