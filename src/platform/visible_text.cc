/*
 * Builds a printable copy of the text byte by byte, writing each control byte as \xNN, and cuts
 * the copy once max_bytes are shown.
 */
#include "platform/visible_text.h"

#include <cstdio>

namespace tamboro {

std::string VisibleText(std::string_view text, size_t max_bytes) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Checked before each byte, so a text that fits ends with no suffix; an escape adds four bytes
    // at once.
    if (shown.size() >= max_bytes) {
      return shown + "… (" + std::to_string(text.size()) + " bytes)";
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace tamboro
