#include "settings/output_format.h"

#include <algorithm>

namespace tamboro {

std::optional<int> OutputFormatNamed(std::string_view word) {
  struct Name {
    std::string_view word;
    int format;
  };
  static constexpr Name kNames[] = {{"mp3", kFormatMp3},   {"wav", kFormatWav},
                                    {"aiff", kFormatAiff}, {"flac", kFormatFlac},
                                    {"ogg", kFormatOggVorbis}};
  // ASCII only: the words are, and a letter of another script never matches.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const Name& name : kNames) {
    if (std::ranges::equal(word, name.word, {}, lower)) return name.format;
  }
  return std::nullopt;
}

}  // namespace tamboro
