/*
 * Converts text with iconv. Open wraps an iconv descriptor and the source encoding's name in an
 * Impl owned through a unique_ptr. Convert feeds the whole input to iconv through a small fixed
 * buffer and appends each filled part to the output. The descriptor keeps shift state between
 * calls, so Convert resets it before the input and flushes it after. A stop inside the input is
 * reported through UnreadableByte; any other failure is reported with the C library's error text.
 */
#include "platform/text_converter.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tamboro {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const size_t kIconvFailed = static_cast<size_t>(-1);

}  // namespace

struct TextConverter::Impl {
  Impl(iconv_t descriptor, std::string source) : cd(descriptor), from(std::move(source)) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  // Open makes an Impl only from a descriptor it has checked, so the close needs no test.
  ~Impl() { ::iconv_close(cd); }

  iconv_t cd;
  std::string from;
};

std::optional<TextConverter> TextConverter::Open(const std::string& to, const std::string& from,
                                                 std::string* error) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == kNoConverter) {
    *error = "iconv cannot convert " + from + " into " + to + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return TextConverter(std::make_unique<Impl>(cd, from));
}

TextConverter::TextConverter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextConverter::TextConverter(TextConverter&& other) noexcept = default;
TextConverter& TextConverter::operator=(TextConverter&& other) noexcept = default;
TextConverter::~TextConverter() = default;

bool TextConverter::Convert(std::string_view text, std::string* out, std::string* error) {
  const iconv_t cd = impl_->cd;
  const std::string& from = impl_->from;
  out->clear();
  (void)::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // to the initial state; cannot fail
  char* in = const_cast<char*>(text.data());        // iconv's signature; it does not write
  size_t in_left = text.size();
  char buffer[256];  // holds any one character in any encoding
  while (true) {
    char* at = buffer;
    size_t room = sizeof buffer;
    // With the input used up, one more call writes what a stateful
    // encoding still owes.
    const bool last = in_left == 0;
    const size_t done = last ? ::iconv(cd, nullptr, nullptr, &at, &room)
                             : ::iconv(cd, &in, &in_left, &at, &room);
    // errno is saved before the append, which may allocate and so change it.
    const int why = errno;
    out->append(buffer, static_cast<size_t>(at - buffer));
    if (done != kIconvFailed) {
      if (last) return true;
      continue;
    }
    // iconv has already advanced `in` past what it wrote, so the next pass goes on from there with
    // an empty buffer.
    if (why == E2BIG) continue;  // the buffer is full: more to come
    // On EILSEQ or EINVAL, `in` is left on the byte iconv stopped at. For example, "ab\xe4\xb8"
    // stops at offset 2 with EINVAL because the input ends inside that character. The offset test
    // keeps the final flush, where `in` sits at the end, out of UnreadableByte.
    const size_t offset = static_cast<size_t>(in - text.data());
    if ((why == EILSEQ || why == EINVAL) && offset < text.size()) {
      *error = UnreadableByte(text, offset, why == EINVAL, from);
    } else {
      *error = "cannot convert " + from + " text: " + std::strerror(why);
    }
    return false;
  }
}

}  // namespace tamboro
