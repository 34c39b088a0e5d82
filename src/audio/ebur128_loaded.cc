#include "audio/ebur128_functions.h"
#include "audio/loaded_functions.h"

namespace tamboro {
namespace {

void Fill(LoadedFunctions& library, Ebur128Functions& f) {
  library.Find("ebur128_init", &f.init);
  library.Find("ebur128_destroy", &f.destroy);
  library.Find("ebur128_add_frames_float", &f.add_frames_float);
  library.Find("ebur128_loudness_global", &f.loudness_global);
  library.Find("ebur128_loudness_range", &f.loudness_range);
}

}  // namespace

const Ebur128Functions* Ebur128(std::string* error) {
  // Only a run that asks for a level measures loudness.
  return LoadOnce<Ebur128Functions, Fill>("libebur128.so.1", "libebur128", error);
}

}  // namespace tamboro
