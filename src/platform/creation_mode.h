#pragma once

#include <sys/types.h>

namespace tamboro {

// The mode a file made with open(..., 0666) would get: the process's umask
// applied. Read from the kernel without changing the umask, since setting
// it to read it back would race with the files other threads make.
mode_t CreationMode();

}  // namespace tamboro
