#pragma once
// Command-line overrides of the output format and the drum type, as read:
// what a drum type means is the kit's rule (kit/kit_type.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamboro {

struct Overrides {
  std::optional<int> output_format;  // the second argument, with two or three (ParseFormatArgument)
  std::optional<int> drum_type;      // the third argument's number, with three (ParseLeadingInt)
};

// user_args: the arguments after the program path. Four or more override
// nothing: the run stops.
Overrides ReadOverrides(const std::vector<std::string>& user_args);

// Leading blanks, an optional sign, then digits; no digits give 0. Values
// beyond the int range are clamped to it.
int ParseLeadingInt(std::string_view text);

// A format's word ("wav", "Flac", ...; see OutputFormatNamed) gives its
// number; any other text is read by ParseLeadingInt, whatever number it is.
int ParseFormatArgument(std::string_view text);

}  // namespace tamboro
