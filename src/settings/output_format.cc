/*
 * Holds the fixed table of output formats and looks rows up by code, by command-line word or by
 * extension. Each lookup scans the table in menu order and returns the first match. Words and
 * extensions match ignoring ASCII case only.
 */
#include "settings/output_format.h"

#include <algorithm>

namespace tamboro {
namespace {

// code, word, extension, log name, menu label, route, conversion gap
constexpr OutputFormat kOutputFormats[] = {
    {1, "mp3", ".mp3", "MP3", "MP3(Default)", OutputRoute::kMp3Encoder, " "},
    {2, "wav", ".wav", "WAV", "wav", OutputRoute::kConversion, " "},
    {3, "aiff", ".aiff", "AIFF", "AIFF", OutputRoute::kConversion, "   "},
    {4, "flac", ".flac", "FLAC", "FLAC", OutputRoute::kConversion, " "},
    {5, "ogg", ".ogg", "Ogg Vorbis", "Ogg Vorbis", OutputRoute::kConversion, " "},
};

// ASCII only: the words and extensions are, and a letter of another script
// never matches.
bool SameIgnoringCase(std::string_view text, std::string_view lower_case) {
  // Only the text is lowered, and the table side is compared as written, so table entries must be
  // lower case; "Flac" then matches "flac".
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(text, lower_case, {}, lower);
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

const OutputFormat* FindOutputFormat(int code) {
  for (const OutputFormat& format : kOutputFormats) {
    // Returns a pointer into the static table, valid for the whole run. Code 0, the ask code,
    // matches no row.
    if (format.code == code) return &format;
  }
  return nullptr;
}

std::string FormatLogLine(int code) {
  const OutputFormat* row = FindOutputFormat(code);
  // An unknown code logs the same way as kFormatAsk.
  return row != nullptr ? "Format " + std::string(row->name) : "Format User Select";
}

std::optional<int> OutputFormatNamed(std::string_view word) {
  for (const OutputFormat& format : kOutputFormats) {
    if (SameIgnoringCase(word, format.word)) return format.code;
  }
  return std::nullopt;
}

const OutputFormat* OutputFormatOfExtension(std::string_view extension) {
  for (const OutputFormat& format : kOutputFormats) {
    if (SameIgnoringCase(extension, format.extension)) return &format;
  }
  return nullptr;
}

}  // namespace tamboro
