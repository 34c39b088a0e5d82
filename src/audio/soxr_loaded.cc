#include "audio/loaded_functions.h"
#include "audio/soxr_functions.h"

namespace tamboro {
namespace {

void Fill(LoadedFunctions& library, SoxrFunctions& f) {
  library.Find("soxr_io_spec", &f.io_spec);
  library.Find("soxr_quality_spec", &f.quality_spec);
  library.Find("soxr_create", &f.create);
  library.Find("soxr_process", &f.process);
  library.Find("soxr_delete", &f.destroy);
}

}  // namespace

const SoxrFunctions* Soxr(std::string* error) {
  // Most runs convert no rate: they never load it.
  return LoadOnce<SoxrFunctions, Fill>("libsoxr.so.0", "libsoxr", error);
}

}  // namespace tamboro
