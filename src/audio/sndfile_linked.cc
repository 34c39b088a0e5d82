/*
 * Hands out libsndfile's functions as linked into the program, through one table built at compile
 * time, so the call cannot fail and never sets the error.
 */
#include "audio/sndfile_functions.h"

namespace tamboro {

const SndfileFunctions* Sndfile(std::string* error) {
  (void)error;
  static constexpr SndfileFunctions kLinked{&sf_open_virtual, &sf_close,         &sf_error,
                                            &sf_strerror,     &sf_error_number,  &sf_command,
                                            &sf_format_check, &sf_readf_float,   &sf_writef_float,
                                            &sf_writef_int,   &sf_writef_short};
  return &kLinked;
}

}  // namespace tamboro
