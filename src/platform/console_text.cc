#include "platform/console_text.h"

namespace tamboro {
namespace {

constexpr char kEscape = '\x1b';
// Far more than any sequence the screen writes ("\x1b[24;80H").
constexpr size_t kLongestSequence = 32;
constexpr size_t kLongestCharacter = 4;
// Parameters large enough for any screen; more digits change nothing.
constexpr int kLargestParameter = 9999;

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The bytes a character takes, from its first byte; 0 for a byte that
// starts none (a continuation byte, or one UTF-8 never uses).
size_t CharacterLength(unsigned char first) {
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

}  // namespace

ControlSequence ReadControlSequence(std::string_view text) {
  ControlSequence sequence;
  if (text.size() < 2) return sequence;  // the rest is still to come
  if (text[1] != '[') {
    // Nothing the screen writes: ESC with the character it takes, or alone
    // before what is no such character.
    sequence.length = text[1] >= 0x20 && text[1] <= 0x7E ? 2 : 1;
    return sequence;
  }
  size_t i = 2;
  if (i < text.size() && text[i] == '?') {
    sequence.private_mode = true;
    ++i;
  }
  int parameter = 0;
  for (; i < text.size() && i < kLongestSequence; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      if (parameter <= kLargestParameter) parameter = parameter * 10 + (c - '0');
    } else if (c == ';') {
      sequence.parameters.push_back(parameter);
      parameter = 0;
    } else if (IsParameterByte(c) || IsIntermediateByte(c)) {
      // Other parameter and intermediate bytes: nothing the screen writes.
    } else {
      if (i > 2 || sequence.private_mode) sequence.parameters.push_back(parameter);
      sequence.length = i + (IsFinalByte(c) ? 1 : 0);
      if (IsFinalByte(c)) sequence.final = static_cast<char>(c);
      return sequence;
    }
  }
  if (i < kLongestSequence) return {};  // the rest is still to come
  sequence.parameters.clear();
  sequence.length = kLongestSequence;
  return sequence;
}

size_t WholeUtf8Length(std::string_view text) {
  // Only the last character can be cut: look back for its first byte.
  for (size_t back = 1; back <= kLongestCharacter && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: further back
    return CharacterLength(byte) > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace tamboro
