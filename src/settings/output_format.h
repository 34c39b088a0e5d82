#pragma once
// The output formats: one row each, read by everything that names, offers,
// logs or writes a format (the configuration file, the command line's
// words and -o names, the format menu, delivery, the stems, --help's
// check). A new format is a row here, and an encoder if it needs new code.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamboro {

constexpr int kFormatAsk = 0;  // asked in the menu at the end of the run
constexpr int kFormatMp3 = 1;  // the others are named in the table only

// The menu's default, and a quiet run's format where one would be asked.
constexpr int kDefaultFormat = kFormatMp3;

// How the mix becomes the file.
enum class OutputRoute {
  kMp3Encoder,  // the LAME encoder reads the mix
  kConversion,  // a conversion step; the engine writes what the extension
                // names (WAV and AIFF itself, FLAC and Ogg Vorbis through
                // libsndfile), as the sound tool would
};

struct OutputFormat {
  int code;                    // in the configuration file, on the command line, in the menu
  std::string_view word;       // the command line's word for it, any case
  std::string_view extension;  // of the output's name, lower case; an -o name's says the format
  std::string_view name;       // the log's "Format <name>"
  std::string_view menu_label; // the menu's line "  <code>. <label>"
  OutputRoute route;
  // Between the two names of the conversion line: the AIFF line has always
  // had three blanks.
  std::string_view conversion_gap;
};

// In menu order, codes from 1 up.
std::span<const OutputFormat> OutputFormats();

// The row of a code, or null for a number that is no format (kFormatAsk
// included).
const OutputFormat* FindOutputFormat(int code);

// The format a whole word names: "mp3", "wav", "aiff", "flac" or "ogg", in
// any case. Nothing for any other text, numbers included.
std::optional<int> OutputFormatNamed(std::string_view word);

// The log's line for a format: "Format WAV", or "Format User Select" for
// one to be asked (or not known).
std::string FormatLogLine(int code);

// The format an extension (with its dot, any case) names, or null.
const OutputFormat* OutputFormatOfExtension(std::string_view extension);

}  // namespace tamboro
