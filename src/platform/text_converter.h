#pragma once
// Text from one encoding into another: by the C library's iconv, or on
// Windows by the system's code pages.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamboro {

class TextConverter {
 public:
  // Empty, with the reason, when the system cannot convert `from` into
  // `to`. Both builds know "UTF-8" and "WINDOWS-1252"; iconv knows more
  // ("WCHAR_T", its wide characters).
  static std::optional<TextConverter> Open(const std::string& to, const std::string& from,
                                           std::string* error);
  TextConverter(TextConverter&& other) noexcept;
  TextConverter& operator=(TextConverter&& other) noexcept;
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;
  ~TextConverter();

  // `text` in the other encoding; false, with the reason naming the first
  // byte that cannot be read as `from`, when it cannot be converted whole.
  // The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
  // 0x9D) are such bytes, on both builds.
  bool Convert(std::string_view text, std::string* out, std::string* error);

 private:
  struct Impl;  // each build's own (text_converter_posix.cc, _windows.cc)
  explicit TextConverter(std::unique_ptr<Impl> impl);
  // "byte 0x81 at offset 9 cannot be read as WINDOWS-1252", or, where the
  // text ends inside a character, "byte 0xE4 at offset 3 starts a character
  // that is cut short in UTF-8".
  static std::string UnreadableByte(std::string_view text, size_t offset, bool cut_short, const std::string& from);

  std::unique_ptr<Impl> impl_;
};

}  // namespace tamboro
