#pragma once
// libsoxr's calls as the program makes them, through one table: loaded the
// first time a sound of another rate is converted where libraries are
// shared (soxr_loaded.cc; it brings the OpenMP runtime with it), linked in
// on Windows (soxr_linked.cc). The build option TAMBORO_LIBRARIES_ON_DEMAND
// picks, as for libsndfile (sndfile_functions.h).

#include <soxr.h>

#include <string>

namespace tamboro {

struct SoxrFunctions {
  decltype(&::soxr_io_spec) io_spec;
  decltype(&::soxr_quality_spec) quality_spec;
  decltype(&::soxr_create) create;
  decltype(&::soxr_process) process;
  decltype(&::soxr_delete) destroy;
};

// The library's functions; null, with the reason, when it cannot be loaded.
const SoxrFunctions* Soxr(std::string* error);

}  // namespace tamboro
