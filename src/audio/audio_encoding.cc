/*
 * Turns a Clip into the bytes of a 16-bit WAV or AIFF file as they are read, with deeper formats
 * handed to libsndfile. Header builds the fixed header for the type; EncodedClipReader serves that
 * header, then encodes frames on demand. Whole-frame reads are encoded straight into the caller's
 * buffer, while other reads go through a one-block stage. Clipped samples are counted against a
 * high-water mark, so re-reading after a seek adds nothing. WriteAudioFile streams such a reader
 * to disk through WriteToFile.
 */
#include "audio/audio_encoding.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "audio/byte_readers.h"
#include "audio/mix.h"
#include "audio/quantise.h"
#include "audio/sndfile_writing.h"
#include "platform/path_text.h"

namespace tamboro {
namespace {


// Low byte first: v = 0x1234 with 2 bytes gives 0x34, then 0x12.
void PutLe(std::string* s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutBe(std::string* s, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// An integer rate as the 80-bit extended float AIFF stores.
void PutExtended(std::string* s, uint32_t rate) {
  if (rate == 0) {
    s->append(10, '\0');
    return;
  }
  // Finds the highest set bit. For 44100 that is bit 15, so the stored exponent is 16398 and the
  // mantissa is 44100 << 48, with its top bit the explicit integer bit the format keeps.
  int exponent = 31;
  while (!(rate & (1u << exponent))) --exponent;
  PutBe(s, 16383 + exponent, 2);
  PutBe(s, static_cast<uint64_t>(rate) << (63 - exponent), 8);
}

std::string Header(AudioFileType type, int rate, int channels, uint64_t frames) {
  // Two bytes per sample: 1000 stereo frames make 4000 data bytes.
  const uint64_t data = frames * channels * 2;
  std::string h;
  if (type == AudioFileType::kWav) {
    h += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the data,
    // for a 44-byte header.
    PutLe(&h, 36 + data, 4);
    h += "WAVEfmt ";
    PutLe(&h, 16, 4);
    PutLe(&h, 1, 2);  // PCM
    PutLe(&h, channels, 2);
    PutLe(&h, rate, 4);
    PutLe(&h, static_cast<uint64_t>(rate) * channels * 2, 4);
    PutLe(&h, channels * 2, 2);
    PutLe(&h, 16, 2);
    h += "data";
    PutLe(&h, data, 4);
  } else {
    h += "FORM";
    // The FORM size counts what follows: "AIFF" (4), the COMM chunk (8 + 18) and the SSND head (8
    // + 8) make 46, for a 54-byte header.
    PutBe(&h, 46 + data, 4);
    h += "AIFFCOMM";
    PutBe(&h, 18, 4);
    PutBe(&h, channels, 2);
    PutBe(&h, frames, 4);
    PutBe(&h, 16, 2);
    PutExtended(&h, static_cast<uint32_t>(rate));
    h += "SSND";
    // The SSND size includes its offset and block-size fields.
    PutBe(&h, 8 + data, 4);
    PutBe(&h, 0, 4);  // offset
    PutBe(&h, 0, 4);  // block size
  }
  return h;
}

}  // namespace

bool AudioFileTypeOf(const std::string& path, AudioFileType* type) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(path).substr(dot + 1);
  // Letters of any case; asked for every working file a render writes.
  const auto is = [&](std::string_view lower) {
    return ext.size() == lower.size() && std::equal(ext.begin(), ext.end(), lower.begin(), [](char c, char l) {
             return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == l;
           });
  };
  const bool wav = is("wav");
  if (!wav && !is("aiff") && !is("aif")) return false;
  if (dot < FileNameStart(path)) return false;  // a dot in a folder's name
  *type = wav ? AudioFileType::kWav : AudioFileType::kAiff;
  return true;
}

bool EncodedClipReader::CanEncode(const Clip& clip, AudioFileType type, std::string* error) {
  const uint64_t data = static_cast<uint64_t>(clip.frames()) * clip.channels() * 2;
  // Keeps data plus the largest header remainder (46) inside the 32-bit size fields. It also keeps
  // the frame count below 2^31, so the 4-byte AIFF frame field holds it.
  if (data > 0xFFFFFFFFull - 64) {
    *error = "too long for a 16-bit " + std::string(type == AudioFileType::kWav ? "WAV" : "AIFF") +
             " file (" + std::to_string(clip.frames()) + " frames of " +
             std::to_string(clip.channels()) + " channels)";
    return false;
  }
  // The channel count must fit the 2-byte header field.
  if (clip.channels() < 1 || clip.channels() > 0xFFFF || clip.rate() <= 0) {
    *error = "cannot store " + std::to_string(clip.channels()) + " channels at " +
             std::to_string(clip.rate()) + " Hz";
    return false;
  }
  return true;
}

std::unique_ptr<EncodedClipReader> EncodedClipReader::Make(Clip clip, AudioFileType type,
                                                           std::string* error, bool dither) {
  if (!CanEncode(clip, type, error)) return nullptr;
  std::string header = Header(type, clip.rate(), clip.channels(), static_cast<uint64_t>(clip.frames()));
  return std::unique_ptr<EncodedClipReader>(
      new EncodedClipReader(std::move(clip), type, std::move(header), dither));
}

EncodedClipReader::EncodedClipReader(Clip clip, AudioFileType type, std::string header, bool dither)
    : clip_(std::move(clip)),
      type_(type),
      header_(std::move(header)),
      data_bytes_(static_cast<uint64_t>(clip_.frames()) * clip_.channels() * 2),
      dither_(dither) {}

bool EncodedClipReader::Seek(uint64_t offset) {
  // Seeking exactly to Size() is allowed; a later Read then returns 0.
  if (offset > Size()) return false;
  at_ = offset;
  return true;
}

void EncodedClipReader::Encode(int64_t frame, int64_t n, char* dst) {
  const int channels = clip_.channels();
  floats_.resize(static_cast<size_t>(n * channels));
  clip_.Render(frame, n, floats_.data());
  const float* noise = nullptr;
  if (dither_) {
    noise_.resize(floats_.size());
    // The noise is asked for at the block's first sample index, not from a running count, so a
    // block encoded again after a seek is requested at the same position.
    noise_source_.Noise(static_cast<uint64_t>(frame * channels), noise_.size(), noise_.data());
    noise = noise_.data();
  }
  const int64_t clipped = EncodePcm16(floats_.data(), floats_.size(), noise,
                                      type_ == AudioFileType::kWav ? ByteOrder::kLittle : ByteOrder::kBig, dst);
  // Each sample is counted once. With the mark at 8192, a block from 8192 counts and raises the
  // mark, and a re-read of 0..8192 counts nothing. A block from 4096 to 12288 raises the mark but
  // adds no count.
  if (frame + n > encoded_to_) {
    // Count only frames not counted before; a partly new block counts whole
    // only when it starts at the mark, which is how sequential reads go.
    if (frame >= encoded_to_) clipped_ += clipped;
    encoded_to_ = frame + n;
  }
}

void EncodedClipReader::Fill(int64_t frame) {
  // The last block is shorter: only the frames left after `frame` are encoded.
  const int64_t n = std::min(kRenderFrames, clip_.frames() - frame);
  stage_.resize(static_cast<size_t>(n * clip_.channels()) * 2);
  Encode(frame, n, stage_.data());
  stage_frame_ = frame;
}

size_t EncodedClipReader::Read(void* dst, size_t n) {
  char* out = static_cast<char*>(dst);
  size_t done = 0;
  const uint64_t frame_bytes = static_cast<uint64_t>(clip_.channels()) * 2;
  // Each pass serves header bytes, encodes whole frames straight into out, refills the stage, or
  // copies from the stage.
  while (done < n && at_ < Size()) {
    if (at_ < header_.size()) {
      const size_t count = std::min<uint64_t>(n - done, header_.size() - at_);
      std::memcpy(out + done, header_.data() + at_, count);
      done += count;
      at_ += count;
      continue;
    }
    const uint64_t d = at_ - header_.size();
    const uint64_t stage_start = static_cast<uint64_t>(stage_frame_) * frame_bytes;
    // A stage_frame_ of -1 means nothing is staged yet.
    const bool staged = stage_frame_ >= 0 && d >= stage_start && d < stage_start + stage_.size();
    // Needs the offset on a frame boundary and room for at least one whole frame; anything else
    // would split a sample.
    if (!staged && d % frame_bytes == 0 && n - done >= frame_bytes) {
      // Whole frames asked for from a frame's start: made straight into
      // the caller's buffer, with no copy (a sequential read goes so).
      const auto frame = static_cast<int64_t>(d / frame_bytes);
      const int64_t frames = std::min({kRenderFrames, static_cast<int64_t>((n - done) / frame_bytes),
                                       clip_.frames() - frame});
      Encode(frame, frames, out + done);
      const size_t count = static_cast<size_t>(frames) * frame_bytes;
      done += count;
      at_ += count;
      continue;
    }
    // A mid-frame offset or a request smaller than a frame stages the block holding d; the next
    // pass copies from it.
    if (!staged) {
      Fill(static_cast<int64_t>(d / frame_bytes));
      continue;
    }
    const size_t from = static_cast<size_t>(d - stage_start);
    const size_t count = std::min(n - done, stage_.size() - from);
    std::memcpy(out + done, stage_.data() + from, count);
    done += count;
    at_ += count;
  }
  return done;
}

bool WriteAudioFile(const std::string& path, const Clip& clip, AudioFileType type,
                    const FileEncoding& encoding, int64_t* clipped, std::string* error,
                    const OnNameTaken& on_taken) {
  const bool wav = type == AudioFileType::kWav;
  // Deeper files go through libsndfile: 24-bit PCM when asked, otherwise 32-bit float.
  if (encoding.depth != SampleDepth::k16) {
    SndfileTarget target;
    target.name = wav ? "WAV" : "AIFF";
    target.format = (wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF) |
                    (encoding.depth == SampleDepth::k24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    return WriteThroughSndfile(path, clip, target, encoding, clipped, error, on_taken);
  }
  std::unique_ptr<EncodedClipReader> reader = EncodedClipReader::Make(clip, type, error, encoding.dither);
  if (!reader) {
    *error = "cannot write \"" + path + "\": " + *error;
    return false;
  }
  if (!WriteToFile(*reader, path, error, on_taken)) return false;
  // Read only after the whole file is written, so every sample has been encoded and counted once.
  if (clipped) *clipped = reader->clipped();
  return true;
}

}  // namespace tamboro
