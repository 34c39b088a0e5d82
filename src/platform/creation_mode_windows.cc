#include "platform/creation_mode.h"

namespace tamboro {

// No umask: what others may do with a new file is its folder's inherited
// access list, and of the mode only the write bit has a meaning (a file
// made without it is read-only). Files are made writable.
unsigned CreationMode() { return 0666; }

}  // namespace tamboro
