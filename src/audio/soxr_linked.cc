/*
 * Hands out libsoxr's functions as linked in, through one constant table; the call cannot fail, so
 * the error is never set.
 */
#include "audio/soxr_functions.h"

namespace tamboro {

const SoxrFunctions* Soxr(std::string* error) {
  (void)error;
  static constexpr SoxrFunctions kLinked{&soxr_io_spec, &soxr_quality_spec, &soxr_create, &soxr_process,
                                         &soxr_delete};
  return &kLinked;
}

}  // namespace tamboro
