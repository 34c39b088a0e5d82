#include "audio/plain_pcm.h"

#include <algorithm>
#include <cstring>

namespace tamboro {
namespace {

// More than a drum sample has; a file with more goes to libsndfile.
constexpr int kMaxPlainChannels = 8;
constexpr int kMinPlainRate = 1000;
constexpr int kMaxPlainRate = 768000;

uint32_t Le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

uint32_t Be(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

bool IdIs(std::string_view b, size_t at, std::string_view id) { return b.substr(at, 4) == id; }

bool IdIn(std::string_view b, size_t at, std::initializer_list<std::string_view> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](std::string_view id) { return IdIs(b, at, id); });
}

bool SaneFormat(PcmLayout& layout, int channels, int rate, int bits) {
  if (channels < 1 || channels > kMaxPlainChannels) return false;
  if (rate < kMinPlainRate || rate > kMaxPlainRate) return false;
  if (bits != 16 && bits != 24) return false;
  layout.channels = channels;
  layout.rate = rate;
  layout.bytes_per_sample = bits / 8;
  return true;
}

// The data chunk's bytes [from, from + length) hold whole frames and lie in
// the file.
bool PlaceData(PcmLayout& layout, std::string_view b, uint64_t from, uint64_t length) {
  const uint64_t frame_bytes = static_cast<uint64_t>(layout.channels * layout.bytes_per_sample);
  if (length == 0 || length % frame_bytes != 0 || from + length > b.size()) return false;
  layout.data_offset = from;
  layout.frames = static_cast<int64_t>(length / frame_bytes);
  return true;
}

// WAVE_FORMAT_EXTENSIBLE's sub-format for integer PCM, after its first two bytes.
constexpr char kPcmGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";

std::optional<PcmLayout> FindWav(std::string_view b) {
  PcmLayout layout;
  bool have_format = false;
  bool have_data = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint64_t length = Le(b, at + 4, 4);
    const size_t body = at + 8;
    // An odd chunk's pad byte is written by some and not by others, and a
    // cut chunk is read by each reader its own way: both are libsndfile's.
    if (length % 2 != 0 || body + length > b.size()) return std::nullopt;
    if (IdIs(b, at, "fmt ")) {
      if (have_format || (length != 16 && length != 18 && length != 40)) return std::nullopt;
      const uint32_t tag = Le(b, body, 2);
      const int channels = static_cast<int>(Le(b, body + 2, 2));
      const int rate = static_cast<int>(Le(b, body + 4, 4));
      const uint32_t byte_rate = Le(b, body + 8, 4);
      const uint32_t align = Le(b, body + 12, 2);
      const int bits = static_cast<int>(Le(b, body + 14, 2));
      if (tag == 0xFFFE) {
        if (length != 40 || Le(b, body + 16, 2) != 22 || static_cast<int>(Le(b, body + 18, 2)) != bits ||
            Le(b, body + 24, 2) != 1 || b.substr(body + 26, 14) != std::string_view(kPcmGuidTail, 14)) {
          return std::nullopt;
        }
      } else if (tag != 1 || (length >= 18 && Le(b, body + 16, 2) != 0)) {
        return std::nullopt;
      }
      if (!SaneFormat(layout, channels, rate, bits)) return std::nullopt;
      if (align != static_cast<uint32_t>(channels * bits / 8) || byte_rate != static_cast<uint32_t>(rate) * align) {
        return std::nullopt;
      }
      have_format = true;
    } else if (IdIs(b, at, "data")) {
      if (!have_format || have_data || !PlaceData(layout, b, body, length)) return std::nullopt;
      have_data = true;
    } else if (IdIs(b, at, "fact")) {
      // A frame count (WAVE_FORMAT_EXTENSIBLE files carry one); libsndfile
      // reads it but goes by the data chunk.
      if (length != 4) return std::nullopt;
    } else if (!IdIn(b, at, {"JUNK", "junk", "PAD "})) {
      // Only chunks libsndfile passes over unread: one it parses (LIST,
      // smpl, cue, ...) it may refuse when malformed.
      return std::nullopt;
    }
    at = body + static_cast<size_t>(length);
  }
  if (!have_data || at != b.size()) return std::nullopt;
  return layout;
}

// AIFF's rate, an 80-bit extended number: only a whole number of hertz is
// taken, as libsndfile reads it.
bool AiffRate(std::string_view b, size_t at, int* rate) {
  const uint32_t sign_exponent = Be(b, at, 2);
  if (sign_exponent < 0x4000 || sign_exponent > 0x4000 + 0x1C) return false;  // 2 <= rate < 2^30
  const int shift = 63 - static_cast<int>(sign_exponent - 0x3FFF);
  const uint64_t mantissa = (uint64_t{Be(b, at + 2, 4)} << 32) | Be(b, at + 6, 4);
  if ((mantissa & (uint64_t{1} << 63)) == 0 || (mantissa & ((uint64_t{1} << shift) - 1)) != 0) return false;
  *rate = static_cast<int>(mantissa >> shift);
  return true;
}

std::optional<PcmLayout> FindAiff(std::string_view b) {
  PcmLayout layout;
  layout.big_endian = true;
  bool have_format = false;
  bool have_data = false;
  int64_t claimed_frames = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint64_t length = Be(b, at + 4, 4);
    const size_t body = at + 8;
    // AIFF pads an odd chunk to an even length, libsndfile's writing too; the
    // pad byte must be there.
    const uint64_t padded = length + length % 2;
    if (body + padded > b.size()) return std::nullopt;
    if (length % 2 != 0 && (IdIs(b, at, "COMM") || IdIs(b, at, "SSND"))) return std::nullopt;
    if (IdIs(b, at, "COMM")) {
      int rate = 0;
      if (have_format || length != 18 || !AiffRate(b, body + 8, &rate)) return std::nullopt;
      if (!SaneFormat(layout, static_cast<int>(Be(b, body, 2)), rate, static_cast<int>(Be(b, body + 6, 2)))) {
        return std::nullopt;
      }
      claimed_frames = Be(b, body + 2, 4);
      have_format = true;
    } else if (IdIs(b, at, "SSND")) {
      if (!have_format || have_data || length < 8 || Be(b, body, 4) != 0 || Be(b, body + 4, 4) != 0 ||
          !PlaceData(layout, b, body + 8, length - 8) || layout.frames != claimed_frames) {
        return std::nullopt;
      }
      have_data = true;
    } else if (!IdIn(b, at, {"NAME", "AUTH", "(c) ", "ANNO"})) {
      return std::nullopt;  // as in a WAV, only chunks that are plain text
    }
    at = body + static_cast<size_t>(padded);
  }
  if (!have_data || at != b.size()) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<PcmLayout> FindPlainPcm(std::string_view bytes) {
  if (bytes.size() < 12) return std::nullopt;
  if (IdIs(bytes, 0, "RIFF") && IdIs(bytes, 8, "WAVE")) return FindWav(bytes);
  if (IdIs(bytes, 0, "FORM") && IdIs(bytes, 8, "AIFF")) return FindAiff(bytes);
  return std::nullopt;
}

bool PlainPcmSource::Read(float* out, int64_t n, int64_t* got, std::string* why) {
  (void)why;  // the bytes are in memory and were checked: nothing can fail
  const int64_t count = std::clamp<int64_t>(layout_.frames - next_, 0, std::max<int64_t>(n, 0));
  const size_t values = static_cast<size_t>(count * layout_.channels);
  const auto* in = reinterpret_cast<const uint8_t*>(bytes_->data() + layout_.data_offset) +
                   static_cast<size_t>(next_ * layout_.channels * layout_.bytes_per_sample);
  // As libsndfile makes them: the value placed in the top bits of an int
  // and scaled by a power of two, so each float is exact. One loop per
  // layout, so each is a plain loop the vectoriser takes.
  if (layout_.bytes_per_sample == 2) {
    constexpr float kScale = 1.0f / 32768.0f;
    if (!layout_.big_endian) {
      for (size_t i = 0; i < values; ++i) {
        out[i] = static_cast<float>(static_cast<int16_t>(in[2 * i + 1] << 8 | in[2 * i])) * kScale;
      }
    } else {
      for (size_t i = 0; i < values; ++i) {
        out[i] = static_cast<float>(static_cast<int16_t>(in[2 * i] << 8 | in[2 * i + 1])) * kScale;
      }
    }
  } else {
    constexpr float kScale = 1.0f / 2147483648.0f;
    const auto top = [](uint8_t high, uint8_t mid, uint8_t low) {
      return static_cast<int32_t>(uint32_t{high} << 24 | uint32_t{mid} << 16 | uint32_t{low} << 8);
    };
    if (layout_.big_endian) {
      for (size_t i = 0; i < values; ++i) out[i] = static_cast<float>(top(in[3 * i], in[3 * i + 1], in[3 * i + 2])) * kScale;
    } else {
      for (size_t i = 0; i < values; ++i) out[i] = static_cast<float>(top(in[3 * i + 2], in[3 * i + 1], in[3 * i])) * kScale;
    }
  }
  next_ += count;
  *got = count;
  return true;
}

}  // namespace tamboro
