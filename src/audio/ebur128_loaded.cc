#include "audio/ebur128_functions.h"
#include "audio/loaded_functions.h"

namespace tamboro {
namespace {

struct Loaded {
  LoadedFunctions library{"libebur128.so.1", "libebur128"};
  Ebur128Functions functions{};
  Loaded() {
    library.Find("ebur128_init", &functions.init);
    library.Find("ebur128_destroy", &functions.destroy);
    library.Find("ebur128_add_frames_float", &functions.add_frames_float);
    library.Find("ebur128_loudness_global", &functions.loudness_global);
    library.Find("ebur128_loudness_range", &functions.loudness_range);
  }
};

}  // namespace

const Ebur128Functions* Ebur128(std::string* error) {
  // Only a run that asks for a level measures loudness.
  static const Loaded loaded;
  if (!loaded.library.error().empty()) {
    *error = loaded.library.error();
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace tamboro
