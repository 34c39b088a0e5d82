#include "platform/unicode_text.h"

#include <windows.h>

#include <utility>

namespace tamboro {
namespace {

// The text as UTF-16; false when it is not UTF-8 (the system refuses
// overlong forms, surrogates and stray bytes).
bool ToUtf16(std::string_view text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (units <= 0) return false;
  wide->resize(static_cast<size_t>(units));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide->data(), units) == units;
}

// UTF-16 as code points; false at a lone surrogate.
bool ToCodePoints(std::wstring_view wide, std::u32string* code_points) {
  code_points->clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    const char32_t unit = wide[i];
    if (IS_HIGH_SURROGATE(unit) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      code_points->push_back(0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return false;
    } else {
      code_points->push_back(unit);
    }
  }
  return true;
}

// The text in one case by the invariant locale's rules; false when the
// system cannot map it.
bool MapCase(DWORD how, std::wstring* wide) {
  if (wide->empty()) return true;
  const int length = static_cast<int>(wide->size());
  const int units = ::LCMapStringEx(LOCALE_NAME_INVARIANT, how, wide->data(), length, nullptr, 0, nullptr, nullptr, 0);
  if (units <= 0) return false;
  std::wstring mapped(static_cast<size_t>(units), L'\0');
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, how, wide->data(), length, mapped.data(), units, nullptr, nullptr,
                      0) != units) {
    return false;
  }
  *wide = std::move(mapped);
  return true;
}

}  // namespace

// The system's tables need nothing held.
struct UnicodeText::Impl {};

std::optional<UnicodeText> UnicodeText::Open(std::string*) { return UnicodeText(std::make_unique<Impl>()); }

UnicodeText::UnicodeText(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UnicodeText::UnicodeText(UnicodeText&& other) noexcept = default;
UnicodeText& UnicodeText::operator=(UnicodeText&& other) noexcept = default;
UnicodeText::~UnicodeText() = default;

bool UnicodeText::Decode(std::string_view text, std::u32string* code_points) {
  std::wstring wide;
  return ToUtf16(text, &wide) && ToCodePoints(wide, code_points);
}

bool UnicodeText::FoldCase(std::string_view text, std::u32string* folded) {
  std::wstring wide;
  if (!ToUtf16(text, &wide)) return false;
  // Up, then down: final sigma and sigma, or the two forms of sharp s,
  // then fold alike where the system's tables have them.
  return MapCase(LCMAP_UPPERCASE, &wide) && MapCase(LCMAP_LOWERCASE, &wide) && ToCodePoints(wide, folded);
}

}  // namespace tamboro
