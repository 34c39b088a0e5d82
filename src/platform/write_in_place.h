#pragma once
// Bytes written over the start of a file that exists, which is never made,
// cut or moved by it: a tag filled into the frame an encoder left for it.

#include <cstddef>
#include <string>

namespace tamboro {

enum class InPlace { kWritten, kCannotOpen, kWriteFailed };

// Writes the n bytes at the file's start. Otherwise, *error says why.
InPlace WriteAtStart(const std::string& path, const void* data, size_t n, std::string* error);

}  // namespace tamboro
