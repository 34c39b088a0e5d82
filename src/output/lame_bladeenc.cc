/*
 * Implements the BladeEnc operations on top of a LAME shared library opened at run time: Load
 * looks up each LAME function by name, and Offers reports which operations the functions found
 * allow. beInitStream checks a BE_CONFIG, turns it into LAME settings through ChoiceOf and
 * Configure, and keeps the new stream in a slot whose index plus one is its handle. Chunks go
 * through beEncodeChunk or its float variant, beDeinitStream flushes the last frames, and
 * beCloseStream takes LAME's tag frame before freeing LAME's state. A closed stream holding a tag
 * stays until beWriteInfoTag or beWriteVBRHeader writes the tag at the file's start and frees the
 * slot.
 */
#include "output/lame_bladeenc.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/write_in_place.h"

namespace tamboro {
namespace {

// The layer's own version and release date, reported by beVersion.
constexpr uint8_t kLayerMajor = 1;
constexpr uint8_t kLayerMinor = 0;
constexpr uint8_t kLayerDay = 15;
constexpr uint8_t kLayerMonth = 3;
constexpr uint16_t kLayerYear = 2025;
// The mean bit rates an ABR stream may ask for, in kbit/s.
constexpr int kLeastMeanKbps = 8;
constexpr int kMostMeanKbps = 320;

// Checked against the output rate, which is the resample rate when one is given; any other MPEG
// version is refused.
bool SampleRateFits(uint32_t mpeg_version, uint32_t rate) {
  if (mpeg_version == MPEG1) return rate == 32000 || rate == 44100 || rate == 48000;
  if (mpeg_version == MPEG2) return rate == 16000 || rate == 22050 || rate == 24000;
  return false;
}

// What a stream's configuration asks of LAME, once checked.
struct StreamChoice {
  MPEG_mode mode = STEREO;
  int preset = 0;            // a LAME preset, 0 for none
  int preset_quality = -1;   // the quality the interface's preset stands for; -1: none
  // -1 also when nQuality lacks its complement, so LAME's quality is left as the preset made it.
  int quality_override = -1; // nQuality with its complement beside it; -1: none
  // Stereo, joint stereo and dual channel all count as two channels.
  int channels() const { return mode == MONO ? 1 : 2; }
};

std::optional<MPEG_mode> ModeOf(int32_t mode) {
  switch (mode) {
    case BE_MP3_MODE_STEREO: return STEREO;
    case BE_MP3_MODE_JSTEREO: return JOINT_STEREO;
    case BE_MP3_MODE_DUALCHANNEL: return STEREO;  // LAME has no dual channel
    case BE_MP3_MODE_MONO: return MONO;
    // An unknown mode makes ChoiceOf refuse, and beInitStream answers with invalid parameters.
    default: return std::nullopt;
  }
}

// The interface's preset as LAME's preset or quality; false for one not known.
bool TakePreset(int32_t preset, StreamChoice& choice) {
  // Quality presets only set LAME's quality; named presets choose a LAME preset; the rest leave
  // both alone.
  switch (preset) {
    case LQP_NOPRESET: return true;
    case LQP_NORMAL_QUALITY: return true;  // LAME's own quality, as lame_enc.dll leaves it
    case LQP_LOW_QUALITY: choice.preset_quality = 9; return true;
    case LQP_HIGH_QUALITY: choice.preset_quality = 2; return true;
    case LQP_VERYHIGH_QUALITY: choice.preset_quality = 0; return true;
    case LQP_R3MIX: choice.preset = R3MIX; return true;
    case LQP_STANDARD: choice.preset = STANDARD; return true;
    case LQP_FAST_STANDARD: choice.preset = STANDARD_FAST; return true;
    case LQP_EXTREME: choice.preset = EXTREME; return true;
    case LQP_FAST_EXTREME: choice.preset = EXTREME_FAST; return true;
    case LQP_INSANE: choice.preset = INSANE; return true;
    case LQP_MEDIUM: choice.preset = MEDIUM; return true;
    case LQP_FAST_MEDIUM: choice.preset = MEDIUM_FAST; return true;
    default: return false;
  }
}

// None for a configuration LAME cannot take.
template <typename Config>
std::optional<StreamChoice> ChoiceOf(const Config& c) {
  StreamChoice choice;
  // E.g. 44100 Hz in with 22050 out fits MPEG-2 but not MPEG-1.
  const uint32_t out_rate = c.dwReSampleRate != 0 ? c.dwReSampleRate : c.dwSampleRate;
  // A zero input rate is refused even when a resample rate is given.
  if (c.dwSampleRate == 0 || !SampleRateFits(c.dwMpegVersion, out_rate)) return std::nullopt;
  const std::optional<MPEG_mode> mode = ModeOf(c.nMode);
  if (!mode || !TakePreset(c.nPreset, choice)) return std::nullopt;
  choice.mode = *mode;
  // A quality given in nQuality counts only with its complement beside it.
  if ((c.nQuality >> 8) == (~c.nQuality & 0xff)) choice.quality_override = c.nQuality & 0xff;
  return choice;
}

}  // namespace

// Only types come from LAME's header: every function is looked up at run time.
struct LameBladeEnc::Lame {
  // Typed from LAME's declarations, so each looked-up symbol is called with its declared
  // signature.
  decltype(&::lame_init) init = nullptr;
  decltype(&::lame_close) close = nullptr;
  decltype(&::lame_init_params) init_params = nullptr;
  decltype(&::lame_set_in_samplerate) set_in_samplerate = nullptr;
  decltype(&::lame_set_out_samplerate) set_out_samplerate = nullptr;
  decltype(&::lame_set_num_channels) set_num_channels = nullptr;
  decltype(&::lame_set_mode) set_mode = nullptr;
  decltype(&::lame_set_brate) set_brate = nullptr;
  decltype(&::lame_set_preset) set_preset = nullptr;
  decltype(&::lame_set_quality) set_quality = nullptr;
  decltype(&::lame_set_VBR) set_vbr = nullptr;
  decltype(&::lame_set_VBR_q) set_vbr_q = nullptr;
  decltype(&::lame_set_VBR_min_bitrate_kbps) set_vbr_min = nullptr;
  decltype(&::lame_set_VBR_max_bitrate_kbps) set_vbr_max = nullptr;
  decltype(&::lame_set_VBR_mean_bitrate_kbps) set_vbr_mean = nullptr;
  decltype(&::lame_set_original) set_original = nullptr;
  decltype(&::lame_set_copyright) set_copyright = nullptr;
  decltype(&::lame_set_error_protection) set_error_protection = nullptr;
  decltype(&::lame_set_extension) set_extension = nullptr;
  decltype(&::lame_set_strict_ISO) set_strict_iso = nullptr;
  decltype(&::lame_set_emphasis) set_emphasis = nullptr;
  decltype(&::lame_set_disable_reservoir) set_disable_reservoir = nullptr;
  decltype(&::lame_set_bWriteVbrTag) set_write_vbr_tag = nullptr;
  decltype(&::lame_get_framesize) get_framesize = nullptr;
  decltype(&::lame_encode_buffer) encode_buffer = nullptr;
  decltype(&::lame_encode_buffer_interleaved) encode_interleaved = nullptr;
  decltype(&::lame_encode_flush) encode_flush = nullptr;
  // Optional: floats in, for a mix kept at full depth.
  decltype(&::lame_encode_buffer_float) encode_float = nullptr;
  // Optional: without it there is no tag to write.
  decltype(&::lame_get_lametag_frame) get_lametag_frame = nullptr;
  // Optional: the engine version and home page.
  decltype(&::get_lame_version_numerical) version_numerical = nullptr;
  decltype(&::get_lame_url) url = nullptr;

  // True when everything a stream needs from start to end is there.
  bool CanEncode() const {
    // The optional float encoder, tag, version and URL functions are left out, so their absence
    // only narrows what Offers reports.
    return init && close && init_params && set_in_samplerate && set_out_samplerate &&
           set_num_channels && set_mode && set_brate && set_preset && set_quality && set_vbr &&
           set_vbr_q && set_vbr_min && set_vbr_max && set_vbr_mean && set_original &&
           set_copyright && set_error_protection && set_extension && set_strict_iso &&
           set_emphasis && set_disable_reservoir && set_write_vbr_tag && get_framesize &&
           encode_buffer && encode_interleaved && encode_flush;
  }
};

namespace {

// The settings of a new stream, in the order lame_enc.dll's own
// beInitStream gives them, so a stream sounds as it does there: a quality
// preset comes after the VBR settings and overrides what it sets.
template <typename Lame, typename Config>
void Configure(const Lame& lame, lame_global_flags* flags, const Config& c, const StreamChoice& choice) {
  lame.set_in_samplerate(flags, static_cast<int>(c.dwSampleRate));
  // Off first and set at the end from bWriteVBRHeader.
  lame.set_write_vbr_tag(flags, 0);
  // Mode, VBR and bitrate are set only for interface presets numbered below LQP_STANDARD.
  if (c.nPreset < LQP_STANDARD) {
    lame.set_mode(flags, choice.mode);
    lame.set_num_channels(flags, choice.channels());
    if (c.bEnableVBR != 0) {
      // The VBR quality is set before the method is chosen, whatever the method.
      lame.set_vbr_q(flags, c.nVBRQuality);
      switch (c.nVbrMethod) {
        case VBR_METHOD_NONE: lame.set_vbr(flags, vbr_off); break;
        case VBR_METHOD_OLD: lame.set_vbr(flags, vbr_rh); break;
        case VBR_METHOD_NEW:
        case VBR_METHOD_MTRH: lame.set_vbr(flags, vbr_mtrh); break;
        case VBR_METHOD_ABR: lame.set_vbr(flags, vbr_abr); break;
        default: lame.set_vbr(flags, vbr_default); break;
      }
    } else {
      lame.set_vbr(flags, vbr_off);
    }
    // Set even for VBR; dwBitrate is also used below as the VBR minimum.
    lame.set_brate(flags, static_cast<int>(c.dwBitrate));
    // A mean rate turns ABR on whatever the method: 128400 bit/s rounds to (128400 + 500) / 1000 =
    // 128 kbit/s, 200 bit/s rounds to 0 and is raised to 8, 400000 is held to 320.
    if (c.dwVbrAbr_bps > 0) {
      lame.set_vbr(flags, vbr_abr);
      lame.set_vbr_mean(flags, std::clamp(static_cast<int>((c.dwVbrAbr_bps + 500) / 1000), kLeastMeanKbps,
                                          kMostMeanKbps));
    }
  }
  // After the VBR settings, so a preset overrides them.
  if (choice.preset != 0) lame.set_preset(flags, choice.preset);
  if (choice.preset_quality >= 0) lame.set_quality(flags, choice.preset_quality);
  // Only a non-zero resample rate changes LAME's output rate.
  if (c.dwReSampleRate != 0) lame.set_out_samplerate(flags, static_cast<int>(c.dwReSampleRate));
  // Set again after the preset, so mono holds whatever the preset chose.
  if (choice.mode == MONO) {
    lame.set_mode(flags, MONO);
    lame.set_num_channels(flags, 1);
  }
  lame.set_strict_iso(flags, c.bStrictIso != 0);
  if (c.bCopyright != 0) lame.set_copyright(flags, 1);
  lame.set_original(flags, c.bOriginal != 0);
  lame.set_error_protection(flags, c.bCRC != 0);
  lame.set_extension(flags, c.bPrivate != 0);
  // A zero bitrate leaves LAME's own VBR limits.
  if (c.dwBitrate != 0) lame.set_vbr_min(flags, static_cast<int>(c.dwBitrate));
  if (c.dwMaxBitrate != 0) lame.set_vbr_max(flags, static_cast<int>(c.dwMaxBitrate));
  if (c.bNoRes != 0) lame.set_disable_reservoir(flags, 1);
  lame.set_write_vbr_tag(flags, c.bWriteVBRHeader != 0);
  // Last, so a quality given in nQuality wins over the preset's quality.
  if (choice.quality_override >= 0) lame.set_quality(flags, choice.quality_override);
}

}  // namespace

struct LameBladeEnc::Stream {
  // Once null, only the tag remains to be written.
  lame_global_flags* flags = nullptr;  // null once closed
  int channels = 2;
  // A whole frame for every channel, counted as interleaved 16-bit samples.
  uint32_t chunk_samples = 0;
  uint32_t buffer_size = 0;
  std::vector<uint8_t> tag;  // the VBR/info frame, kept from close until written
};

std::unique_ptr<LameBladeEnc> LameBladeEnc::Load(const std::string& library_name,
                                                 std::string* error) {
  // When the library cannot be opened, the error from Open is left in *error and no layer is made.
  std::optional<DynamicLibrary> library = DynamicLibrary::Open(library_name, error);
  if (!library) return nullptr;
  auto lame = std::make_unique<Lame>();
  // Each pointer gets the symbol's address cast to its declared type; Load goes on whatever is
  // found, and CanEncode and Offers decide what the set allows.
  auto find = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library->Symbol(name));
  };
  find(lame->init, "lame_init");
  find(lame->close, "lame_close");
  find(lame->init_params, "lame_init_params");
  find(lame->set_in_samplerate, "lame_set_in_samplerate");
  find(lame->set_out_samplerate, "lame_set_out_samplerate");
  find(lame->set_num_channels, "lame_set_num_channels");
  find(lame->set_mode, "lame_set_mode");
  find(lame->set_brate, "lame_set_brate");
  find(lame->set_preset, "lame_set_preset");
  find(lame->set_quality, "lame_set_quality");
  find(lame->set_vbr, "lame_set_VBR");
  find(lame->set_vbr_q, "lame_set_VBR_q");
  find(lame->set_vbr_min, "lame_set_VBR_min_bitrate_kbps");
  find(lame->set_vbr_max, "lame_set_VBR_max_bitrate_kbps");
  find(lame->set_vbr_mean, "lame_set_VBR_mean_bitrate_kbps");
  find(lame->set_original, "lame_set_original");
  find(lame->set_copyright, "lame_set_copyright");
  find(lame->set_error_protection, "lame_set_error_protection");
  find(lame->set_extension, "lame_set_extension");
  find(lame->set_strict_iso, "lame_set_strict_ISO");
  find(lame->set_emphasis, "lame_set_emphasis");
  find(lame->set_disable_reservoir, "lame_set_disable_reservoir");
  find(lame->set_write_vbr_tag, "lame_set_bWriteVbrTag");
  find(lame->get_framesize, "lame_get_framesize");
  find(lame->encode_buffer, "lame_encode_buffer");
  find(lame->encode_interleaved, "lame_encode_buffer_interleaved");
  find(lame->encode_flush, "lame_encode_flush");
  find(lame->encode_float, "lame_encode_buffer_float");
  find(lame->get_lametag_frame, "lame_get_lametag_frame");
  find(lame->version_numerical, "get_lame_version_numerical");
  find(lame->url, "get_lame_url");
  return std::unique_ptr<LameBladeEnc>(new LameBladeEnc(std::move(*library), std::move(lame)));
}

LameBladeEnc::LameBladeEnc(DynamicLibrary library, std::unique_ptr<Lame> lame)
    : library_(std::move(library)), lame_(std::move(lame)) {}

LameBladeEnc::~LameBladeEnc() {
  // Streams still open are closed in LAME; closed ones that only hold a tag go with their slots.
  for (auto& stream : streams_) {
    if (stream && stream->flags != nullptr) lame_->close(stream->flags);
  }
}

bool LameBladeEnc::Offers(BeOperation operation) const {
  switch (operation) {
    case BeOperation::kVersion: return true;  // the engine's part stays empty without LAME's
    case BeOperation::kInitStream:
    case BeOperation::kEncodeChunk:
    case BeOperation::kDeinitStream:
    case BeOperation::kCloseStream: return lame_->CanEncode();
    case BeOperation::kWriteVBRHeader:
    // Both tag operations need the tag frame from LAME.
    case BeOperation::kWriteInfoTag: return lame_->get_lametag_frame != nullptr;
    case BeOperation::kEncodeChunkFloat: return lame_->CanEncode() && lame_->encode_float != nullptr;
  }
  return false;
}

// Handles are slot index plus one, so handle 3 is streams_[2] and 0 is never a stream; with open
// set, a stream closed but still waiting for its tag is refused.
LameBladeEnc::Stream* LameBladeEnc::Find(HBE_STREAM handle, bool open) {
  if (handle == 0 || handle > streams_.size()) return nullptr;
  Stream* stream = streams_[handle - 1].get();
  if (stream == nullptr || (open && stream->flags == nullptr)) return nullptr;
  return stream;
}

// Frees the slot for Keep to reuse and forgets last_closed_ if it named this handle, so
// beWriteVBRHeader cannot reach a later stream in that slot.
void LameBladeEnc::Release(HBE_STREAM handle) {
  if (Stream* stream = Find(handle, false)) {
    if (stream->flags != nullptr) lame_->close(stream->flags);
    streams_[handle - 1].reset();
  }
  if (last_closed_ == handle) last_closed_.reset();
}

BE_ERR LameBladeEnc::beInitStream(BE_CONFIG* config, uint32_t* samples, uint32_t* buffer_size,
                                  HBE_STREAM* handle) {
  if (config == nullptr || samples == nullptr || buffer_size == nullptr || handle == nullptr) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  // Without LAME's encoding functions no stream can be opened, so the other
  // stream operations find no handle.
  if (!lame_->CanEncode()) return BE_ERR_NO_MORE_HANDLES;
  if (config->dwConfig != BE_CONFIG_LAME) return BE_ERR_INVALID_FORMAT;
  const auto& c = config->format.LHV1;
  // The size must match exactly, not merely be large enough.
  if (c.dwStructVersion < 1 || c.dwStructSize != sizeof(BE_CONFIG)) return BE_ERR_INVALID_FORMAT;
  const std::optional<StreamChoice> choice = ChoiceOf(c);
  if (!choice) return BE_ERR_INVALID_FORMAT_PARAMETERS;

  lame_global_flags* flags = lame_->init();
  if (flags == nullptr) return BE_ERR_NO_MORE_HANDLES;
  Configure(*lame_, flags, c, *choice);
  // The flags are closed here, as no stream holds them yet.
  if (lame_->init_params(flags) < 0) {
    lame_->close(flags);
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }

  auto stream = std::make_unique<Stream>();
  stream->flags = flags;
  stream->channels = choice->channels();
  // LAME's frame is per channel: a frame of 1152 gives stereo chunks of 2304 samples and a buffer
  // of 1152 + 288 + 7200 = 8640 bytes.
  const uint32_t frame = static_cast<uint32_t>(lame_->get_framesize(flags));
  stream->chunk_samples = frame * static_cast<uint32_t>(stream->channels);
  // LAME's own worst case for one call's output.
  stream->buffer_size = frame + frame / 4 + 7200;
  *samples = stream->chunk_samples;
  *buffer_size = stream->buffer_size;
  *handle = Keep(std::move(stream));
  return BE_ERR_SUCCESSFUL;
}

// Takes the first empty slot: with slots [A, empty, B] the new stream gets index 1, handle 2.
HBE_STREAM LameBladeEnc::Keep(std::unique_ptr<Stream> stream) {
  size_t slot = 0;
  while (slot < streams_.size() && streams_[slot] != nullptr) ++slot;
  if (slot == streams_.size()) streams_.push_back(nullptr);
  streams_[slot] = std::move(stream);
  return static_cast<HBE_STREAM>(slot + 1);
}

BE_ERR LameBladeEnc::beEncodeChunk(HBE_STREAM handle, uint32_t samples, const int16_t* pcm,
                                   uint8_t* output, uint32_t* output_bytes) {
  // A closed stream has no LAME state to encode with.
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (output_bytes == nullptr || output == nullptr || (samples > 0 && pcm == nullptr)) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  // The output buffer is sized for one chunk at most.
  if (samples > stream->chunk_samples) return BE_ERR_BUFFER_TOO_SMALL;
  // Stereo samples are interleaved, so 2304 samples make 1152 frames.
  const int frames = static_cast<int>(samples) / stream->channels;
  const int size = static_cast<int>(stream->buffer_size);
  int written = 0;
  if (stream->channels == 1) {
    // One channel is given as both left and right.
    written = lame_->encode_buffer(stream->flags, pcm, pcm, frames, output, size);
  } else {
    // LAME does not write to the samples; its declaration merely lacks const.
    written = lame_->encode_interleaved(stream->flags, const_cast<int16_t*>(pcm), frames, output,
                                        size);
  }
  // LAME's -1 means its output buffer was too small; any other negative maps to an invalid format.
  if (written < 0) return written == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT;
  *output_bytes = static_cast<uint32_t>(written);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR LameBladeEnc::beEncodeChunkFloatS16NI(HBE_STREAM handle, uint32_t samples, const float* left,
                                             const float* right, uint8_t* output, uint32_t* output_bytes) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  // Refused when LAME's float encoder was not found, as Offers reports.
  if (lame_->encode_float == nullptr) return BE_ERR_INVALID_FORMAT;
  if (output_bytes == nullptr || output == nullptr || (samples > 0 && (left == nullptr || right == nullptr))) {
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  // The output buffer is sized for one chunk at most, all channels counted.
  if (static_cast<uint64_t>(samples) * stream->channels > stream->chunk_samples) return BE_ERR_BUFFER_TOO_SMALL;
  // Mono passes its one channel as both left and right.
  const int written = lame_->encode_float(stream->flags, left, stream->channels == 1 ? left : right,
                                          static_cast<int>(samples), output, static_cast<int>(stream->buffer_size));
  if (written < 0) return written == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT;
  *output_bytes = static_cast<uint32_t>(written);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR LameBladeEnc::beDeinitStream(HBE_STREAM handle, uint8_t* output, uint32_t* output_bytes) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (output == nullptr || output_bytes == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  // The flush may fill a whole buffer, as sized at init.
  const int written =
      lame_->encode_flush(stream->flags, output, static_cast<int>(stream->buffer_size));
  if (written < 0) return written == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT;
  *output_bytes = static_cast<uint32_t>(written);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR LameBladeEnc::beCloseStream(HBE_STREAM handle) {
  Stream* stream = Find(handle, true);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (lame_->get_lametag_frame != nullptr) {
    // The tag is taken before LAME lets go of the stream's statistics.
    const size_t needed = lame_->get_lametag_frame(stream->flags, nullptr, 0);
    if (needed > 0) {
      stream->tag.resize(needed);
      if (lame_->get_lametag_frame(stream->flags, stream->tag.data(), needed) != needed) {
        stream->tag.clear();
      }
    }
  }
  // LAME's state is freed here; the Stream stays only when it holds a tag.
  lame_->close(stream->flags);
  stream->flags = nullptr;
  if (stream->tag.empty()) {
    Release(handle);
  } else {
    // beWriteVBRHeader takes no handle, so it uses this one.
    last_closed_ = handle;
  }
  return BE_ERR_SUCCESSFUL;
}

void LameBladeEnc::beVersion(BE_VERSION* version) const {
  if (version == nullptr) return;
  // Zeroed first, so the engine fields stay zero when LAME's version function is absent.
  std::memset(version, 0, sizeof *version);
  version->byDLLMajorVersion = kLayerMajor;
  version->byDLLMinorVersion = kLayerMinor;
  version->byDay = kLayerDay;
  version->byMonth = kLayerMonth;
  version->wYear = kLayerYear;
  if (lame_->version_numerical != nullptr) {
    lame_version_t engine{};
    lame_->version_numerical(&engine);
    version->byMajorVersion = static_cast<uint8_t>(engine.major);
    version->byMinorVersion = static_cast<uint8_t>(engine.minor);
    version->byAlphaLevel = static_cast<uint8_t>(engine.alpha);
    version->byBetaLevel = static_cast<uint8_t>(engine.beta);
  }
  const char* url = lame_->url != nullptr ? lame_->url() : nullptr;
  if (url != nullptr) {
    // Cut to the field's size, always terminated.
    std::snprintf(version->zHomepage, sizeof version->zHomepage, "%s", url);
  }
}

BE_ERR LameBladeEnc::beWriteInfoTag(HBE_STREAM handle, const char* path) {
  // A stream still open is closed first, which takes its tag.
  if (Find(handle, true) != nullptr) beCloseStream(handle);
  // A stream closed without a tag was released at close, so its handle is invalid here.
  Stream* stream = Find(handle, false);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  // A null path gives invalid parameters, and the stream is still released.
  BE_ERR result = BE_ERR_INVALID_FORMAT_PARAMETERS;
  if (path != nullptr) {
    // LAME left an empty frame at the start of the stream for the tag.
    std::string why;
    switch (WriteAtStart(path, stream->tag.data(), stream->tag.size(), &why)) {
      case InPlace::kWritten: result = BE_ERR_SUCCESSFUL; break;
      case InPlace::kCannotOpen: result = BE_ERR_INVALID_FORMAT_PARAMETERS; break;
      case InPlace::kWriteFailed: result = BE_ERR_BUFFER_TOO_SMALL; break;
    }
  }
  // Released whatever the outcome, so the tag can be written only once.
  Release(handle);
  return result;
}

BE_ERR LameBladeEnc::beWriteVBRHeader(const char* path) {
  // Only the last stream closed with a tag, and not yet released, can be tagged this way.
  if (!last_closed_) return BE_ERR_INVALID_HANDLE;
  return beWriteInfoTag(*last_closed_, path);
}

}  // namespace tamboro
