#include "audio/loaded_functions.h"
#include "audio/sndfile_functions.h"

namespace tamboro {
namespace {

void Fill(LoadedFunctions& library, SndfileFunctions& f) {
  library.Find("sf_open_virtual", &f.open_virtual);
  library.Find("sf_close", &f.close);
  library.Find("sf_error", &f.error);
  library.Find("sf_strerror", &f.strerror);
  library.Find("sf_error_number", &f.error_number);
  library.Find("sf_command", &f.command);
  library.Find("sf_format_check", &f.format_check);
  library.Find("sf_readf_float", &f.readf_float);
  library.Find("sf_writef_float", &f.writef_float);
  library.Find("sf_writef_int", &f.writef_int);
  library.Find("sf_writef_short", &f.writef_short);
}

}  // namespace

const SndfileFunctions* Sndfile(std::string* error) {
  // Loading it at start would cost every run, however plain its samples,
  // libsndfile's load.
  return LoadOnce<SndfileFunctions, Fill>("libsndfile.so.1", "libsndfile", error);
}

}  // namespace tamboro
