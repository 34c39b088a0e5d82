#pragma once
// For the Windows halves only (defined in windows_text_windows.cc): text
// between the program's UTF-8 and the UTF-16 of the system's wide ("W")
// calls, and the system's error codes as reasons.

#include <optional>
#include <string>
#include <string_view>

namespace tamboro {

// The text as UTF-16; none when it is not valid UTF-8, which no name on
// the system can be.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// UTF-16 from the system as UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8FromWide(std::wstring_view text);

// The reason for a system error code (GetLastError): the common file
// errors in the words the POSIX build gives ("No such file or directory",
// "Permission denied"), so messages read alike; others as the system says
// them.
std::string WindowsErrorText(unsigned long code);

}  // namespace tamboro
