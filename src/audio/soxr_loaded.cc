#include "audio/loaded_functions.h"
#include "audio/soxr_functions.h"

namespace tamboro {
namespace {

struct Loaded {
  LoadedFunctions library{"libsoxr.so.0", "libsoxr"};
  SoxrFunctions functions{};
  Loaded() {
    library.Find("soxr_io_spec", &functions.io_spec);
    library.Find("soxr_quality_spec", &functions.quality_spec);
    library.Find("soxr_create", &functions.create);
    library.Find("soxr_process", &functions.process);
    library.Find("soxr_delete", &functions.destroy);
  }
};

}  // namespace

const SoxrFunctions* Soxr(std::string* error) {
  // Most runs convert no rate: they never load it.
  static const Loaded loaded;
  if (!loaded.library.error().empty()) {
    *error = loaded.library.error();
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace tamboro
