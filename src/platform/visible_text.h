#pragma once
// Text from a file, made safe to show: a control byte (an escape sequence's
// start, a carriage return, a bell) is written as \xNN, and a long text is
// cut, so whatever a file holds shows as one short, clean line.

#include <cstddef>
#include <string>
#include <string_view>

namespace tamboro {

// At most about max_bytes of the text, then "…" and how long it was.
std::string VisibleText(std::string_view text, size_t max_bytes = 80);

}  // namespace tamboro
