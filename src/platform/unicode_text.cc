#include "platform/unicode_text.h"

#include <wctype.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tamboro {
namespace {

const locale_t kNoLocale = static_cast<locale_t>(0);

// Unicode ends here, and the surrogates are no characters; the C library's
// decoder lets some of these through.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

}  // namespace

std::optional<UnicodeText> UnicodeText::Open(std::string* error) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t), "the C library's wide characters are UTF-32");
  std::optional<TextConverter> decoder = TextConverter::Open("WCHAR_T", "UTF-8", error);
  if (!decoder) return std::nullopt;
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", kNoLocale);
  if (locale == kNoLocale) {
    *error = std::string("the C library has no C.UTF-8 locale: ") + std::strerror(errno);
    return std::nullopt;
  }
  return UnicodeText(locale, std::move(*decoder));
}

UnicodeText::UnicodeText(UnicodeText&& other) noexcept
    : locale_(std::exchange(other.locale_, kNoLocale)), decoder_(std::move(other.decoder_)) {}

UnicodeText& UnicodeText::operator=(UnicodeText&& other) noexcept {
  if (this != &other) {
    if (locale_ != kNoLocale) ::freelocale(locale_);
    locale_ = std::exchange(other.locale_, kNoLocale);
    decoder_ = std::move(other.decoder_);
  }
  return *this;
}

UnicodeText::~UnicodeText() {
  if (locale_ != kNoLocale) ::freelocale(locale_);
}

bool UnicodeText::Decode(std::string_view text, std::u32string* code_points) {
  std::string wide;
  std::string not_utf8;  // which byte it is does not matter here
  if (!decoder_.Convert(text, &wide, &not_utf8)) return false;
  code_points->assign(wide.size() / sizeof(char32_t), U'\0');
  std::memcpy(code_points->data(), wide.data(), code_points->size() * sizeof(char32_t));
  for (char32_t c : *code_points) {
    if (c > kLastCodePoint || (c >= kFirstSurrogate && c <= kLastSurrogate)) return false;
  }
  return true;
}

bool UnicodeText::FoldCase(std::string_view text, std::u32string* folded) {
  if (!Decode(text, folded)) return false;
  for (char32_t& c : *folded) {
    // Up, then down: final sigma and sigma, or the two forms of sharp s,
    // then fold alike.
    const wint_t upper = ::towupper_l(static_cast<wint_t>(c), locale_);
    c = static_cast<char32_t>(::towlower_l(upper, locale_));
  }
  return true;
}

}  // namespace tamboro
