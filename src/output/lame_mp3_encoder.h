#pragma once
// The MP3 step of delivery through LAME: loads the encoder layer for the
// build's library (LAME's shared library, or lame_enc.dll) once, on first
// use, and keeps it loaded for the encoder's lifetime.

#include <memory>
#include <string>

#include "output/bladeenc.h"
#include "output/encode_mp3.h"
#include "output/mp3_encoder.h"
#include "platform/encoder_library.h"

namespace tamboro {

class WorkDir;

class LameMp3Encoder : public Mp3Encoder {
 public:
  explicit LameMp3Encoder(WorkDir& work_dir, EncoderLibrary library = Mp3EncoderLibrary(),
                          Mp3Messages messages = {}, Mp3Quality quality = {}, Mp3Source source = {});
  ~LameMp3Encoder() override;

  // Removes a partly written output file when encoding fails.
  Mp3Result Encode(const std::string& wav_path, const std::string& mp3_path,
                   uint8_t stereo, const OnNameTaken& on_taken) override;

 private:
  WorkDir& work_dir_;
  EncoderLibrary library_;
  Mp3Messages messages_;
  Mp3Quality quality_;
  Mp3Source source_;
  bool load_tried_ = false;
  std::string load_error_;
  std::unique_ptr<BladeEnc> layer_;
};

}  // namespace tamboro
