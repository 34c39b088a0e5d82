#pragma once
// UTF-8 text as Unicode code points: checked, and put in one case by the C
// library's own rules (its C.UTF-8 locale, held as an object; the process's
// locale is never changed).

#include <locale.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_converter.h"

namespace tamboro {

class UnicodeText {
 public:
  // Empty, with the reason, when the C library has no C.UTF-8 locale or
  // cannot decode UTF-8.
  static std::optional<UnicodeText> Open(std::string* error);
  UnicodeText(UnicodeText&& other) noexcept;
  UnicodeText& operator=(UnicodeText&& other) noexcept;
  UnicodeText(const UnicodeText&) = delete;
  UnicodeText& operator=(const UnicodeText&) = delete;
  ~UnicodeText();

  // The code points of `text`; false when it is not valid UTF-8.
  bool Decode(std::string_view text, std::u32string* code_points);
  // The code points with case folded, so that two names that differ only
  // in case (of any script) fold alike; false when it is not valid UTF-8.
  bool FoldCase(std::string_view text, std::u32string* folded);

 private:
  UnicodeText(locale_t locale, TextConverter decoder) : locale_(locale), decoder_(std::move(decoder)) {}

  locale_t locale_;
  TextConverter decoder_;  // UTF-8 into the C library's wide characters
};

}  // namespace tamboro
