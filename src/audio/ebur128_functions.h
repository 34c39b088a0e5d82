#pragma once
// libebur128's calls as the program makes them, through one table: loaded
// the first time loudness is measured where libraries are shared
// (ebur128_loaded.cc), linked in on Windows (ebur128_linked.cc). The build
// option TAMBORO_LIBRARIES_ON_DEMAND picks, as for libsndfile
// (sndfile_functions.h).

#include <ebur128.h>

#include <string>

namespace tamboro {

struct Ebur128Functions {
  decltype(&::ebur128_init) init;
  decltype(&::ebur128_destroy) destroy;
  decltype(&::ebur128_add_frames_float) add_frames_float;
  decltype(&::ebur128_loudness_global) loudness_global;
  decltype(&::ebur128_loudness_range) loudness_range;
};

// The library's functions; null, with the reason, when it cannot be loaded.
const Ebur128Functions* Ebur128(std::string* error);

}  // namespace tamboro
