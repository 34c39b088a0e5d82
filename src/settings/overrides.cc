/*
 * Reads the command line's format and drum-type arguments. ParseLeadingInt reads a number
 * atoi-style with clamping, and ParseFormatArgument tries a format word first. ReadOverrides uses
 * the argument count to pick which arguments apply.
 */
#include "settings/overrides.h"

#include <climits>

#include "settings/output_format.h"

namespace tamboro {

int ParseLeadingInt(std::string_view text) {
  size_t i = 0;
  // The blanks atoi skips.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude is capped at 2147483648, so "-2147483648" negates to exactly INT_MIN, while the
  // positive branch clamps that cap to INT_MAX.
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;  // |INT_MIN|
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;  // stays small, however long the run
  }
  if (negative) return static_cast<int>(-magnitude);
  return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

int ParseFormatArgument(std::string_view text) {
  if (const std::optional<int> named = OutputFormatNamed(text)) return *named;
  return ParseLeadingInt(text);
}

Overrides ReadOverrides(const std::vector<std::string>& user_args) {
  Overrides overrides;
  const size_t count = user_args.size();
  // Any count other than two or three leaves both fields unset.
  if (count == 3) overrides.drum_type = ParseLeadingInt(user_args[2]);
  if (count == 2 || count == 3) overrides.output_format = ParseFormatArgument(user_args[1]);
  return overrides;
}

}  // namespace tamboro
