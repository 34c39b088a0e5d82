#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tamboro {

void PrepareForWriting(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static_assert(sizeof(uintptr_t) == sizeof(void*));
  // Pages shared with memory outside the range are left to fault: only
  // whole pages are the caller's to have backed.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  // A call costs about what one fault does: worth it from two pages.
  if (end <= begin || end - begin < 2 * page) return;
  // Failure (EINVAL before Linux 5.14, ENOMEM under pressure) leaves the
  // pages to come on first write, as they would have.
  (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace tamboro
