#pragma once
// Where the program's tag writer is: loaded as a module the first time a
// run tags a file, where libraries are shared (tag_writer_module.cc), or
// linked into the program (tag_writer_linked.cc, the Windows build, whose
// libraries are all linked in). The build picks one.

#include <string>

#include "tagging/taglib_tags.h"

namespace tamboro {

// The writer; null, with the loader's reason, when it cannot be loaded.
// Loaded once, then kept until the program ends.
TagWriter FindTagWriter(std::string* error);

}  // namespace tamboro
