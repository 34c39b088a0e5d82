/*
 * Builds the message naming the first unreadable byte, which both builds' Convert report on
 * failure.
 */
#include "platform/text_converter.h"

#include <cstdio>

namespace tamboro {

std::string TextConverter::UnreadableByte(std::string_view text, size_t offset, bool cut_short,
                                          const std::string& from) {
  // The cast stops a byte above 0x7F from printing sign-extended.
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[offset]));
  return std::string("byte ") + byte + " at offset " + std::to_string(offset) +
         (cut_short ? " starts a character that is cut short in " : " cannot be read as ") + from;
}

}  // namespace tamboro
