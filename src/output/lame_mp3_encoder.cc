#include "output/lame_mp3_encoder.h"

#include <cstdio>

#include "audio/work_dir.h"
#include "output/load_bladeenc.h"

namespace tamboro {

LameMp3Encoder::LameMp3Encoder(WorkDir& work_dir, EncoderLibrary library, Mp3Messages messages,
                               Mp3Quality quality, Mp3Source source)
    : work_dir_(work_dir),
      library_(std::move(library)),
      messages_(messages),
      quality_(quality),
      source_(source) {}

LameMp3Encoder::~LameMp3Encoder() = default;

Mp3Result LameMp3Encoder::Encode(const std::string& wav_path, const std::string& mp3_path,
                                 uint8_t stereo, const OnNameTaken& on_taken) {
  if (!load_tried_) {
    load_tried_ = true;
    layer_ = LoadBladeEnc(library_, &load_error_);
  }
  Mp3Report report;
  Mp3Result result;
  result.code = EncodeMp3(layer_.get(), load_error_, work_dir_, wav_path, mp3_path, stereo,
                          messages_, &report, on_taken, quality_, source_);
  if (result.code == 0) {
    result.warning = report.warning;
    result.clipped = report.clipped;
  } else {
    // Nothing was written under the name: an earlier file stays.
    result.reason = report.reason;
  }
  // A null stream is not written to; fflush would take it for every stream.
  for (std::FILE* stream : {messages_.out, messages_.err}) {
    if (stream != nullptr) std::fflush(stream);
  }
  return result;
}

}  // namespace tamboro
