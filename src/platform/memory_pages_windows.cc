#include "platform/memory_pages.h"

namespace tamboro {

// Windows has no call that backs fresh committed pages ahead of their first
// write (PrefetchVirtualMemory reads pages in from files); they come on
// first write, as they would have.
void PrepareForWriting(void* data, size_t bytes) {
  (void)data;
  (void)bytes;
}

}  // namespace tamboro
