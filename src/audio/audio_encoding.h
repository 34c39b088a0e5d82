#pragma once
// Sound as it lies on disk: 16-bit PCM WAV (a 44-byte header) or AIFF,
// made from a Clip on demand, block by block, so a long mix is never held
// twice; a delivered file may also be 24-bit or 32-bit float (libsndfile).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/byte_reader.h"
#include "audio/clip.h"
#include "audio/dither.h"
#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

enum class AudioFileType { kWav, kAiff };

// The type a path's extension names: ".wav", or ".aiff"/".aif" (any case).
bool AudioFileTypeOf(const std::string& path, AudioFileType* type);

// The file's bytes, made from the clip as they are read.
class EncodedClipReader : public ByteReader {
 public:
  // Null, with the reason, when the clip does not fit the file type. With
  // `dither`, TPDF noise goes in before the rounding.
  static std::unique_ptr<EncodedClipReader> Make(Clip clip, AudioFileType type, std::string* error,
                                                 bool dither = false);
  // Whether Make would take the clip, without making anything.
  static bool CanEncode(const Clip& clip, AudioFileType type, std::string* error);

  uint64_t Size() const override { return header_.size() + data_bytes_; }
  bool Seek(uint64_t offset) override;
  size_t Read(void* dst, size_t n) override;
  // Samples clipped so far (each counted once, however often it is read).
  int64_t clipped() const override { return clipped_; }

 private:
  EncodedClipReader(Clip clip, AudioFileType type, std::string header, bool dither);
  // Frames [frame, frame + n) as the file's bytes into dst, their clipped
  // samples counted.
  void Encode(int64_t frame, int64_t n, char* dst);
  // A block from `frame` into stage_.
  void Fill(int64_t frame);

  Clip clip_;
  AudioFileType type_;
  std::string header_;
  uint64_t data_bytes_;
  uint64_t at_ = 0;
  int64_t stage_frame_ = -1;  // first frame in stage_
  std::string stage_;         // encoded bytes of frames from stage_frame_ on
  int64_t encoded_to_ = 0;    // frames counted for clipping
  std::vector<float> floats_;  // reused by Fill
  int64_t clipped_ = 0;
  bool dither_;
  TpdfDither noise_source_;
  std::vector<float> noise_;
};

// Writes the clip as a file of the given type, streaming, 16-bit unless
// `encoding` asks for more; an existing file of that name is replaced, or
// kept as on_taken says. *clipped (when given) counts the samples that did
// not fit (none in a float file).
bool WriteAudioFile(const std::string& path, const Clip& clip, AudioFileType type,
                    const FileEncoding& encoding, int64_t* clipped, std::string* error,
                    const OnNameTaken& on_taken = {});

}  // namespace tamboro
