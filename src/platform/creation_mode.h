#pragma once

namespace tamboro {

// The permission bits a file made with open(..., 0666) would get: the
// process's umask applied. Read from the kernel without changing the umask,
// since setting it to read it back would race with the files other threads
// make. On Windows a new file takes its folder's inherited permissions and
// there is no umask: the bits say only that it is not read-only (0666).
unsigned CreationMode();

}  // namespace tamboro
