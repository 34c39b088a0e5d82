#pragma once
// libsndfile's calls as the program makes them, through one table. Where
// libraries are shared (Linux) libsndfile is loaded the first time a run
// needs it (sndfile_loaded.cc): with the codecs Debian links into it
// (FLAC, Vorbis, Opus, mpg123, LAME) it is the slowest of the program's
// libraries to start, and most runs read only plain WAV and AIFF samples,
// which the program reads itself (plain_pcm.h). The Windows build links it
// in (sndfile_linked.cc); the build option TAMBORO_LIBRARIES_ON_DEMAND
// picks, for libsoxr and libebur128 too (soxr_functions.h,
// ebur128_functions.h).
//
//   std::string why;
//   const SndfileFunctions* sf = Sndfile(&why);
//   if (!sf) ... "cannot read X: " + why ...;
//   SNDFILE* file = sf->open_virtual(&io, SFM_READ, &info, &input);

#include <sndfile.h>

#include <string>

namespace tamboro {

struct SndfileFunctions {
  decltype(&::sf_open_virtual) open_virtual;
  decltype(&::sf_close) close;
  decltype(&::sf_error) error;
  decltype(&::sf_strerror) strerror;
  decltype(&::sf_error_number) error_number;
  decltype(&::sf_command) command;
  decltype(&::sf_format_check) format_check;
  decltype(&::sf_readf_float) readf_float;
  decltype(&::sf_writef_float) writef_float;
  decltype(&::sf_writef_int) writef_int;
  decltype(&::sf_writef_short) writef_short;
};

// The library's functions; null, with the reason, when it cannot be loaded.
// Safe from any thread; loaded once for the process.
const SndfileFunctions* Sndfile(std::string* error);

}  // namespace tamboro
