/*
 * Converts UTF-8 to UTF-16 in one call to MultiByteToWideChar, into a buffer as long as the input,
 * then cuts the buffer to the units made.
 */
#include "support/wide_text.h"

#include <windows.h>

#include <stdexcept>

namespace tamboro::testing {

std::wstring WideText(const std::string& utf8) {
  // Handled first, because the call reports 0 for an empty input, and that would read as invalid
  // text.
  if (utf8.empty()) return {};
  std::wstring wide(utf8.size(), L'\0');  // never more UTF-16 units than bytes
  const int made = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  if (made <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  wide.resize(static_cast<size_t>(made));
  return wide;
}

}  // namespace tamboro::testing
