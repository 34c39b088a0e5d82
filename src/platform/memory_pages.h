#pragma once
// Memory that is about to be written, given its pages in one call.
//
// A fresh buffer gets its pages one fault at a time as it is first
// written; on a virtual machine each fault can cost some 10 us, so a few
// megabytes of samples and output blocks cost milliseconds. Backing the
// whole range at once costs a small part of that. Only a hint: where the
// system cannot (an older kernel, Windows), the pages come as before, on
// first write, and nothing else changes.

#include <cstddef>

namespace tamboro {

// The whole pages within [data, data + bytes), which the caller is about to
// write in full: backed now rather than page by page.
void PrepareForWriting(void* data, size_t bytes);

}  // namespace tamboro
