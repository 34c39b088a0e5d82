#pragma once
// MP3 files decoded by the mpg123 program, never by the code under test:
// the independent reader for MP3 outputs.

#include <string>

namespace tamboro::testing {

// Writes the MP3's sound to `wav`. False with a reason: mpg123 not
// installed (naming its package), or mpg123's own words about the file.
bool DecodeWithMpg123(const std::string& mp3, const std::string& wav, std::string* error);

}  // namespace tamboro::testing
