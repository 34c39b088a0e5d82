#pragma once
// A C stream on a file named in UTF-8, for tests of code that prints with
// fprintf (Windows' narrow fopen would read the name in its code page).

#include <cstdio>
#include <string>

namespace tamboro::testing {

// fopen's modes ("w+b"); null, with errno set, when the file cannot be opened.
std::FILE* OpenFileStream(const std::string& path, const char* mode);

}  // namespace tamboro::testing
