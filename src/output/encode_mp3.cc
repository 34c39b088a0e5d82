#include "output/encode_mp3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "audio/audio_encoding.h"
#include "audio/byte_reader.h"
#include "audio/clip.h"
#include "audio/mix.h"
#include "audio/quantise.h"
#include "audio/work_dir.h"
#include "output/bladeenc.h"
#include "platform/interrupt.h"
#include "platform/output_file.h"

namespace tamboro {
namespace {

constexpr uint64_t kWavHeaderBytes = 44;

// Without any of these there is no file to write; the info tag can fall back
// on the VBR header.
constexpr BeOperation kRequired[] = {
    BeOperation::kInitStream,  BeOperation::kEncodeChunk, BeOperation::kDeinitStream,
    BeOperation::kCloseStream, BeOperation::kVersion,     BeOperation::kWriteVBRHeader,
};

int Fail(Mp3Report* report, std::string reason) {
  if (report != nullptr) report->reason = std::move(reason);
  return -1;
}

std::string CodeText(BE_ERR code) { return "(code " + std::to_string(code) + ")"; }

// A failure's message on its stream, without a line end as the front end
// writes it, or with one in plain lines.
void Say(const Mp3Messages& messages, std::FILE* stream, const std::string& text) {
  if (stream == nullptr) return;
  std::fputs(text.c_str(), stream);
  if (messages.plain) std::fputc('\n', stream);
}

// The "(%lu)" of the front end's messages.
std::string Number(BE_ERR code) { return "(" + std::to_string(static_cast<unsigned long>(code)) + ")"; }

// The front end's banner: the library's version, engine and homepage.
void ShowVersion(BladeEnc& be, const Mp3Messages& messages) {
  BE_VERSION version;
  std::memset(&version, 0, sizeof version);
  be.beVersion(&version);
  version.zHomepage[sizeof version.zHomepage - 1] = '\0';  // never print past the record
  if (messages.out == nullptr) return;
  std::fprintf(messages.out, "lame_enc.dll version %u.%02u (%u/%u/%u)\n", unsigned{version.byDLLMajorVersion},
               unsigned{version.byDLLMinorVersion}, unsigned{version.byDay}, unsigned{version.byMonth},
               unsigned{version.wYear});
  std::fprintf(messages.out, "lame_enc Engine %u.%02u\n", unsigned{version.byMajorVersion},
               unsigned{version.byMinorVersion});
  std::fprintf(messages.out, "lame_enc homepage at %s\n\n", version.zHomepage);
  // Into a pipe nothing else may follow for a long while.
  std::fflush(messages.out);
}

constexpr int kMp3Bitrates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr uint32_t kLowestMp3Bitrate = 32;

// The MPEG version of each rate a render's MP3 may have (none of ours is
// below 22050 Hz).
struct Mp3Rate {
  int rate;
  uint32_t mpeg_version;
};
constexpr Mp3Rate kMp3Rates[] = {{22050, MPEG2}, {24000, MPEG2}, {32000, MPEG1}, {44100, MPEG1}, {48000, MPEG1}};

// The front end's stream: the mix's rate (44.1 kHz), joint stereo or mono,
// r3mix VBR; or the quality or bitrate asked for, without a preset over it.
BE_CONFIG StreamConfig(uint8_t stereo, const Mp3Quality& quality, int rate) {
  BE_CONFIG config;
  std::memset(&config, 0, sizeof config);
  config.dwConfig = BE_CONFIG_LAME;
  auto& lhv1 = config.format.LHV1;
  lhv1.dwStructVersion = 1;
  lhv1.dwStructSize = sizeof config;
  lhv1.dwSampleRate = static_cast<uint32_t>(rate);
  lhv1.dwReSampleRate = 0;
  lhv1.nMode = stereo != 0 ? BE_MP3_MODE_JSTEREO : BE_MP3_MODE_MONO;
  lhv1.dwBitrate = 128;
  lhv1.dwMaxBitrate = 320;
  lhv1.nPreset = LQP_R3MIX;
  lhv1.dwMpegVersion = MPEG1;
  for (const Mp3Rate& r : kMp3Rates) {
    if (r.rate == rate) lhv1.dwMpegVersion = r.mpeg_version;
  }
  lhv1.dwPsyModel = 0;
  lhv1.dwEmphasis = 0;
  lhv1.bOriginal = 1;
  lhv1.bWriteVBRHeader = 1;
  lhv1.bEnableVBR = 1;
  lhv1.nVBRQuality = 0;
  lhv1.bNoRes = 1;
  // LAME would lower the rate of a small file on its own; the mix keeps its.
  if (quality.vbr_quality || quality.bitrate_kbps) lhv1.dwReSampleRate = lhv1.dwSampleRate;
  if (quality.vbr_quality) {
    lhv1.nPreset = LQP_NOPRESET;
    lhv1.nVBRQuality = *quality.vbr_quality;
    lhv1.dwBitrate = kLowestMp3Bitrate;  // the floor of the variable bitrate: none of our own
  } else if (quality.bitrate_kbps) {
    lhv1.nPreset = LQP_NOPRESET;
    lhv1.bEnableVBR = 0;
    lhv1.dwBitrate = static_cast<uint32_t>(*quality.bitrate_kbps);
  }
  return config;
}

// An open stream fed the WAV's samples chunk by chunk into the output. On
// any failure the stream is closed, the message said and the report filled.
struct StreamEncoding {
  BladeEnc& be;
  HBE_STREAM stream;
  const Mp3Messages& messages;
  Mp3Report* report;

  bool Failed(const std::string& message, std::string reason) {
    be.beCloseStream(stream);
    Say(messages, messages.err, message);
    Fail(report, std::move(reason));
    return false;
  }

  bool Encode(ByteReader& input, OutputFile& output, uint32_t samples_per_chunk, uint32_t buffer_size) {
    std::vector<uint8_t> mp3_buffer;
    std::vector<int16_t> samples;
    try {
      mp3_buffer.resize(buffer_size);
      samples.resize(samples_per_chunk);
    } catch (const std::bad_alloc&) {
      be.beCloseStream(stream);
      Say(messages, messages.out, "Out of memory");
      Fail(report, "out of memory for the MP3 encoder's buffers");
      return false;
    }
    uint32_t produced = 0;
    uint64_t bytes_read = 0;
    const uint64_t length = input.Size();
    const bool has_data = length > kWavHeaderBytes && input.Seek(kWavHeaderBytes);
    std::string write_reason;
    for (;;) {
      ThrowIfInterrupted();
      // Whole 16-bit samples only: an odd last byte is no sample.
      const size_t n = has_data ? input.Read(samples.data(), samples.size() * 2) / 2 : 0;
      if (n == 0) break;
      BE_ERR code = be.beEncodeChunk(stream, static_cast<uint32_t>(n), samples.data(), mp3_buffer.data(), &produced);
      if (code == BE_ERR_SUCCESSFUL && produced > mp3_buffer.size()) code = BE_ERR_BUFFER_TOO_SMALL;
      if (code != BE_ERR_SUCCESSFUL) {
        return Failed("beEncodeChunk() failed " + Number(code), "MP3 encoding failed " + CodeText(code));
      }
      // The write failure is the news.
      if (!output.WriteAll(mp3_buffer.data(), produced, &write_reason)) return Failed("Output file write error", write_reason);
      bytes_read += 2 * n;
      if (messages.out != nullptr && !messages.plain) {
        std::fprintf(messages.out, "Done: %0.2f%%     \r",
                     static_cast<double>(bytes_read) * 100 / static_cast<double>(length));
      }
    }
    return Finish(output, mp3_buffer);
  }

  // The sound itself, on the 16-bit scale, each channel apart: no 16-bit
  // step between the mix and the coder. *clipped: samples past full scale.
  bool EncodeFloats(const Clip& sound, bool mono, OutputFile& output, uint32_t samples_per_chunk,
                    uint32_t buffer_size, int64_t* clipped) {
    const int channels = sound.channels();
    const int64_t chunk_frames = std::max<int64_t>(1, samples_per_chunk / (mono ? 1 : 2));
    std::vector<uint8_t> mp3_buffer;
    std::vector<float> frames, left, right;
    std::vector<int16_t> ignored;
    try {
      mp3_buffer.resize(buffer_size);
      frames.resize(static_cast<size_t>(chunk_frames * channels));
      left.resize(static_cast<size_t>(chunk_frames));
      right.resize(static_cast<size_t>(chunk_frames));
      ignored.resize(frames.size());
    } catch (const std::bad_alloc&) {
      be.beCloseStream(stream);
      Say(messages, messages.out, "Out of memory");
      Fail(report, "out of memory for the MP3 encoder's buffers");
      return false;
    }
    constexpr float kSixteenBitScale = 32768.0f;
    uint32_t produced = 0;
    std::string write_reason;
    for (int64_t at = 0; at < sound.frames(); at += chunk_frames) {
      ThrowIfInterrupted();
      const int64_t n = std::min(chunk_frames, sound.frames() - at);
      sound.Render(at, n, frames.data());
      *clipped += QuantiseTo16(frames.data(), static_cast<size_t>(n * channels), ignored.data());
      for (int64_t f = 0; f < n; ++f) {
        const float a = frames[static_cast<size_t>(f * channels)];
        const float b = channels > 1 ? frames[static_cast<size_t>(f * channels + 1)] : a;
        left[static_cast<size_t>(f)] = (mono ? (a + b) / 2 : a) * kSixteenBitScale;
        right[static_cast<size_t>(f)] = b * kSixteenBitScale;
      }
      BE_ERR code = be.beEncodeChunkFloatS16NI(stream, static_cast<uint32_t>(n), left.data(), right.data(),
                                                mp3_buffer.data(), &produced);
      if (code == BE_ERR_SUCCESSFUL && produced > mp3_buffer.size()) code = BE_ERR_BUFFER_TOO_SMALL;
      if (code != BE_ERR_SUCCESSFUL) {
        return Failed("beEncodeChunkFloatS16NI() failed " + Number(code), "MP3 encoding failed " + CodeText(code));
      }
      if (!output.WriteAll(mp3_buffer.data(), produced, &write_reason)) return Failed("Output file write error", write_reason);
      if (messages.out != nullptr && !messages.plain) {
        std::fprintf(messages.out, "Done: %0.2f%%     \r",
                     static_cast<double>(at + n) * 100 / static_cast<double>(sound.frames()));
      }
    }
    return Finish(output, mp3_buffer);
  }

  // The stream's last bytes.
  bool Finish(OutputFile& output, std::vector<uint8_t>& mp3_buffer) {
    uint32_t produced = 0;
    std::string write_reason;
    BE_ERR code = be.beDeinitStream(stream, mp3_buffer.data(), &produced);
    if (code == BE_ERR_SUCCESSFUL && produced > mp3_buffer.size()) code = BE_ERR_BUFFER_TOO_SMALL;
    if (code != BE_ERR_SUCCESSFUL) {
      return Failed("beExitStream failed " + Number(code), "finishing the MP3 stream failed " + CodeText(code));
    }
    if (!output.WriteAll(mp3_buffer.data(), produced, &write_reason)) return Failed("Output file write error", write_reason);
    return true;
  }
};

}  // namespace

int EncodeMp3(BladeEnc* layer, const std::string& load_error, WorkDir& work_dir,
              const std::string& wav_path, const std::string& mp3_path, uint8_t stereo,
              const Mp3Messages& messages, Mp3Report* report, const OnNameTaken& on_taken,
              const Mp3Quality& quality, const Mp3Source& source) {
  const int rate = source.rate;
  if (layer == nullptr) {
    Say(messages, messages.err, "Error loading lame_enc.DLL");
    return Fail(report, "the MP3 encoder library could not be loaded" +
                             (load_error.empty() ? std::string() : " (" + load_error + ")"));
  }
  BladeEnc& be = *layer;
  if (!std::all_of(std::begin(kRequired), std::end(kRequired),
                   [&](BeOperation operation) { return be.Offers(operation); })) {
    Say(messages, messages.out, "Unable to get LAME interfaces");
    return Fail(report, "the MP3 encoder library lacks operations it must offer");
  }
  ShowVersion(be, messages);
  if (!IsMp3SampleRate(rate)) {
    const std::string why = "an MP3 cannot be written at " + std::to_string(rate) + " Hz, only at " + Mp3SampleRatesText();
    Say(messages, messages.err, why);
    return Fail(report, why);
  }

  std::string open_error;
  // At full depth the sound itself, where the layer takes floats; else the
  // WAV's 16-bit samples.
  std::optional<Clip> sound;
  std::unique_ptr<ByteReader> input;
  if (source.full_depth && be.Offers(BeOperation::kEncodeChunkFloat)) {
    Clip clip;
    if (work_dir.ReadClip(wav_path, &clip, &open_error)) sound = std::move(clip);
  } else {
    input = work_dir.OpenRead(wav_path, &open_error);
  }
  if (input == nullptr && !sound) {
    Say(messages, messages.err, "Error opening " + wav_path);
    return Fail(report, "cannot read " + wav_path + (open_error.empty() ? std::string() : ": " + open_error));
  }
  // Written whole or not at all: the MP3 takes its name only once tagged.
  std::string create_error;
  std::optional<OutputFile> output = OutputFile::Create(mp3_path, &create_error, on_taken);
  if (!output) {
    Say(messages, messages.err, "Error creating file " + mp3_path);
    return Fail(report, create_error);
  }

  BE_CONFIG config = StreamConfig(stereo, quality, rate);
  uint32_t samples_per_chunk = 0;
  uint32_t buffer_size = 0;
  HBE_STREAM stream = 0;
  BE_ERR code = be.beInitStream(&config, &samples_per_chunk, &buffer_size, &stream);
  if (code != BE_ERR_SUCCESSFUL) {
    Say(messages, messages.err, "Error opening encoding stream " + Number(code));
    return Fail(report, "the MP3 encoder refused its settings " + CodeText(code));
  }
  StreamEncoding encoding{be, stream, messages, report};
  int64_t clipped = 0;
  if (sound ? !encoding.EncodeFloats(*sound, stereo == 0, *output, samples_per_chunk, buffer_size, &clipped)
            : !encoding.Encode(*input, *output, samples_per_chunk, buffer_size)) {
    return -1;
  }

  std::string warning;
  if (source.full_depth && !sound) warning = "the MP3 was coded from the mix's 16-bit samples: the encoder library takes no floats";
  code = be.beCloseStream(stream);
  if (code != BE_ERR_SUCCESSFUL) {
    if (!warning.empty()) warning += "; ";
    warning += "the MP3 stream could not be closed " + CodeText(code);
  }
  if (input) clipped = input->clipped();
  input.reset();

  // The tag goes into the finished stream's first frame, before the file
  // takes its name.
  const std::string& written = output->temp_path();
  code = be.Offers(BeOperation::kWriteInfoTag) ? be.beWriteInfoTag(stream, written.c_str())
                                                : be.beWriteVBRHeader(written.c_str());
  if (code != BE_ERR_SUCCESSFUL) {
    // The sound is whole; only the length players show may be off.
    if (!warning.empty()) warning += "; ";
    warning += "the MP3 file's VBR tag could not be written " + CodeText(code);
    if (const std::string why = be.LastReason(); !why.empty()) warning += ": " + why;
  }
  // A full disk often shows only when the last bytes go out.
  std::string commit_error;
  if (!output->Commit(&commit_error)) {
    Say(messages, messages.err, "Output file write error");
    return Fail(report, commit_error);
  }
  if (report != nullptr) {
    report->warning = warning;
    report->clipped = clipped;
  }
  return 0;
}

bool IsMp3SampleRate(int rate) {
  return std::any_of(std::begin(kMp3Rates), std::end(kMp3Rates), [&](const Mp3Rate& r) { return r.rate == rate; });
}

std::string Mp3SampleRatesText() {
  std::string text;
  for (const Mp3Rate& r : kMp3Rates) text += (text.empty() ? "" : ", ") + std::to_string(r.rate);
  return text + " Hz";
}

bool IsMp3Bitrate(int kbps) {
  for (int rate : kMp3Bitrates) {
    if (rate == kbps) return true;
  }
  return false;
}

}  // namespace tamboro
