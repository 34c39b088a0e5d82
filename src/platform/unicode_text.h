#pragma once
// UTF-8 text as Unicode code points: checked, and put in one case by the
// system's own rules (the C library's C.UTF-8 locale, held as an object so
// the process's locale is never changed; on Windows the invariant locale).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamboro {

class UnicodeText {
 public:
  // Empty, with the reason, when the C library has no C.UTF-8 locale or
  // cannot decode UTF-8 (Windows' tables are always there).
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
  struct Impl;  // each build's own (unicode_text_posix.cc, _windows.cc)
  explicit UnicodeText(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace tamboro
