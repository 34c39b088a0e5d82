#include "platform/unicode_text.h"

#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text_converter.h"

namespace tamboro {
namespace {

// Unicode ends here, and the surrogates are no characters; the C library's
// decoder lets some of these through.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

}  // namespace

struct UnicodeText::Impl {
  Impl(locale_t l, TextConverter d) : locale(l), decoder(std::move(d)) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { ::freelocale(locale); }

  locale_t locale;
  TextConverter decoder;  // UTF-8 into the C library's wide characters
};

std::optional<UnicodeText> UnicodeText::Open(std::string* error) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t), "the C library's wide characters are UTF-32");
  std::optional<TextConverter> decoder = TextConverter::Open("WCHAR_T", "UTF-8", error);
  if (!decoder) return std::nullopt;
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    *error = std::string("the C library has no C.UTF-8 locale: ") + std::strerror(errno);
    return std::nullopt;
  }
  return UnicodeText(std::make_unique<Impl>(locale, std::move(*decoder)));
}

UnicodeText::UnicodeText(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UnicodeText::UnicodeText(UnicodeText&& other) noexcept = default;
UnicodeText& UnicodeText::operator=(UnicodeText&& other) noexcept = default;
UnicodeText::~UnicodeText() = default;

bool UnicodeText::Decode(std::string_view text, std::u32string* code_points) {
  std::string wide;
  std::string not_utf8;  // which byte it is does not matter here
  if (!impl_->decoder.Convert(text, &wide, &not_utf8)) return false;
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
    const wint_t upper = ::towupper_l(static_cast<wint_t>(c), impl_->locale);
    c = static_cast<char32_t>(::towlower_l(upper, impl_->locale));
  }
  return true;
}

}  // namespace tamboro
