#include "platform/text_converter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tamboro {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const size_t kIconvFailed = static_cast<size_t>(-1);

}  // namespace

std::optional<TextConverter> TextConverter::Open(const std::string& to, const std::string& from,
                                                 std::string* error) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == kNoConverter) {
    *error = "iconv cannot convert " + from + " into " + to + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return TextConverter(cd, from);
}

TextConverter::TextConverter(TextConverter&& other) noexcept
    : cd_(std::exchange(other.cd_, kNoConverter)), from_(std::move(other.from_)) {}

TextConverter& TextConverter::operator=(TextConverter&& other) noexcept {
  if (this != &other) {
    if (cd_ != kNoConverter) ::iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kNoConverter);
    from_ = std::move(other.from_);
  }
  return *this;
}

TextConverter::~TextConverter() {
  if (cd_ != kNoConverter) ::iconv_close(cd_);
}

bool TextConverter::Convert(std::string_view text, std::string* out, std::string* error) {
  out->clear();
  (void)::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // to the initial state; cannot fail
  char* in = const_cast<char*>(text.data());        // iconv's signature; it does not write
  size_t in_left = text.size();
  char buffer[256];  // holds any one character in any encoding
  while (true) {
    char* at = buffer;
    size_t room = sizeof buffer;
    // With the input used up, one more call writes what a stateful
    // encoding still owes.
    const bool last = in_left == 0;
    const size_t done = last ? ::iconv(cd_, nullptr, nullptr, &at, &room)
                             : ::iconv(cd_, &in, &in_left, &at, &room);
    const int why = errno;
    out->append(buffer, static_cast<size_t>(at - buffer));
    if (done != kIconvFailed) {
      if (last) return true;
      continue;
    }
    if (why == E2BIG) continue;  // the buffer is full: more to come
    const size_t offset = static_cast<size_t>(in - text.data());
    if ((why == EILSEQ || why == EINVAL) && offset < text.size()) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[offset]));
      *error = std::string("byte ") + byte + " at offset " + std::to_string(offset) +
               (why == EINVAL ? " starts a character that is cut short in " : " cannot be read as ") +
               from_;
    } else {
      *error = "cannot convert " + from_ + " text: " + std::strerror(why);
    }
    return false;
  }
}

}  // namespace tamboro
