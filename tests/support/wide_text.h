#pragma once
// For the Windows halves of the test support: UTF-8 as the wide ("W")
// calls take it.

#include <string>

namespace tamboro::testing {

// Throws std::runtime_error when `utf8` is not UTF-8.
std::wstring WideText(const std::string& utf8);

}  // namespace tamboro::testing
