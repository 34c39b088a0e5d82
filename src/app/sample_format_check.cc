/*
 * Checks a format code against the sample rate and depth a call asks for, and returns the first
 * conflict as an option's error text, or an empty string when there is none.
 */
#include "app/sample_format_check.h"

#include "audio/compressed_encoding.h"
#include "output/encode_mp3.h"
#include "settings/output_format.h"

namespace tamboro {

std::string SampleFormatProblem(int format, std::optional<int> rate, std::optional<SampleDepth> bits) {
  const OutputFormat* row = FindOutputFormat(format);
  // A code that is not in the format table yields no problem here.
  if (row == nullptr) return {};
  const std::string name(row->name);
  CompressedFileType type;
  // The compressed type is found from a name built on the format's extension, so only formats
  // whose extension maps to a compressed type get their depth checked.
  if (bits && CompressedFileTypeOf("output" + std::string(row->extension), &type) &&
      !CompressedTypeHolds(type, *bits)) {
    return "option --bits 32f cannot go with the format " + name + ": a " + name + " file holds 16 or 24 bits";
  }
  // The rate is checked only for formats routed to the MP3 encoder, and only after the depth check
  // has passed.
  if (rate && row->route == OutputRoute::kMp3Encoder && !IsMp3SampleRate(*rate)) {
    return "option --rate " + std::to_string(*rate) + " cannot go with the format " + name +
           ": an MP3 is written at " + Mp3SampleRatesText();
  }
  return {};
}

}  // namespace tamboro
