#pragma once
// The output formats by number, as the configuration file, the command line
// and the format menu give them, and by the words the command line also takes.

#include <optional>
#include <string_view>

namespace tamboro {

constexpr int kFormatAsk = 0;  // asked in the menu at the end of the run
constexpr int kFormatMp3 = 1;
constexpr int kFormatWav = 2;
constexpr int kFormatAiff = 3;
constexpr int kFormatFlac = 4;
constexpr int kFormatOggVorbis = 5;

// The format a whole word names: "mp3", "wav", "aiff", "flac" or "ogg", in
// any case. Nothing for any other text, numbers included.
std::optional<int> OutputFormatNamed(std::string_view word);

}  // namespace tamboro
