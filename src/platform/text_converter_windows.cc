#include "platform/text_converter.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

constexpr UINT kWindows1252 = 1252;

// The code page of an encoding's name, as iconv spells it; 0 for none
// known here.
UINT CodePageOf(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "UTF-8" || name == "UTF8") return CP_UTF8;
  if (name == "WINDOWS-1252" || name == "CP1252") return kWindows1252;
  return 0;
}

// The bytes Windows-1252 leaves undefined. The system maps them to the
// control characters of the same number; iconv refuses them, and so does
// this converter, so that a name reads alike on both builds.
bool UndefinedIn1252(uint32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// Where UTF-8 text stops being UTF-8: the offset of the first byte that
// starts no character (with *cut_short set when the text ends inside that
// character), or npos when it is UTF-8 throughout. Overlong forms,
// surrogates and code points past U+10FFFF start no character.
size_t FirstNonUtf8(std::string_view text, bool* cut_short) {
  *cut_short = false;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0) return i;
    uint32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if (i + k >= text.size()) {
        *cut_short = true;
        return i;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += static_cast<size_t>(more) + 1;
  }
  return std::string_view::npos;
}

// How many bytes the code point takes in the source encoding.
size_t SourceLength(UINT code_page, uint32_t code) {
  if (code_page != CP_UTF8) return 1;
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

}  // namespace

struct TextConverter::Impl {
  UINT to = 0;
  UINT from = 0;
  std::string from_name;
};

std::optional<TextConverter> TextConverter::Open(const std::string& to, const std::string& from,
                                                 std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->to = CodePageOf(to);
  impl->from = CodePageOf(from);
  impl->from_name = from;
  if (impl->to == 0 || impl->from == 0) {
    *error = "cannot convert " + from + " into " + to + ": " + (impl->to == 0 ? to : from) +
             " is no code page the system converts here";
    return std::nullopt;
  }
  return TextConverter(std::move(impl));
}

TextConverter::TextConverter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextConverter::TextConverter(TextConverter&& other) noexcept = default;
TextConverter& TextConverter::operator=(TextConverter&& other) noexcept = default;
TextConverter::~TextConverter() = default;

bool TextConverter::Convert(std::string_view text, std::string* out, std::string* error) {
  const Impl& page = *impl_;
  out->clear();
  if (text.empty()) return true;
  // The system says only that a text cannot be read, not where: the first
  // byte that cannot is found here.
  if (page.from == CP_UTF8) {
    bool cut_short = false;
    if (const size_t bad = FirstNonUtf8(text, &cut_short); bad != std::string_view::npos) {
      *error = UnreadableByte(text, bad, cut_short, page.from_name);
      return false;
    }
  } else {
    const auto bad = std::find_if(text.begin(), text.end(),
                                  [](char c) { return UndefinedIn1252(static_cast<unsigned char>(c)); });
    if (bad != text.end()) {
      *error = UnreadableByte(text, static_cast<size_t>(bad - text.begin()), false, page.from_name);
      return false;
    }
  }
  const int length = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(page.from, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(units, 0)), L'\0');
  if (units <= 0 || ::MultiByteToWideChar(page.from, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                                          units) != units) {
    *error = "cannot convert " + page.from_name + " text: " + windows::LastErrorText();
    return false;
  }
  if (page.to == CP_UTF8) {
    std::optional<std::string> utf8 = windows::Utf8(wide);
    if (!utf8) {
      *error = "cannot convert " + page.from_name + " text: " + windows::LastErrorText();
      return false;
    }
    *out = std::move(*utf8);
    return true;
  }
  // Into Windows-1252, one character at a time: one the code page has no
  // byte for names where it stood in the source.
  size_t offset = 0;
  for (size_t i = 0; i < wide.size();) {
    const bool pair = i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1]);
    const int count = pair ? 2 : 1;
    const uint32_t code =
        pair ? 0x10000 + ((static_cast<uint32_t>(wide[i]) - 0xD800) << 10) + (wide[i + 1] - 0xDC00) : wide[i];
    char byte = 0;
    BOOL replaced = FALSE;
    const int made = ::WideCharToMultiByte(page.to, WC_NO_BEST_FIT_CHARS, wide.data() + i, count, &byte, 1,
                                           nullptr, &replaced);
    if (made != 1 || replaced || UndefinedIn1252(code)) {
      *error = UnreadableByte(text, offset, false, page.from_name);
      return false;
    }
    out->push_back(byte);
    offset += SourceLength(page.from, code);
    i += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace tamboro
