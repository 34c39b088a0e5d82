#pragma once
// Text from one encoding into another by the C library's iconv.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamboro {

class TextConverter {
 public:
  // Empty, with the reason, when iconv cannot convert `from` into `to`
  // (iconv's names: "UTF-8", "WINDOWS-1252", "WCHAR_T").
  static std::optional<TextConverter> Open(const std::string& to, const std::string& from,
                                           std::string* error);
  TextConverter(TextConverter&& other) noexcept;
  TextConverter& operator=(TextConverter&& other) noexcept;
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;
  ~TextConverter();

  // `text` in the other encoding; false, with the reason naming the first
  // byte that cannot be read as `from`, when it cannot be converted whole.
  bool Convert(std::string_view text, std::string* out, std::string* error);

 private:
  TextConverter(iconv_t cd, std::string from) : cd_(cd), from_(std::move(from)) {}

  iconv_t cd_;
  std::string from_;
};

}  // namespace tamboro
