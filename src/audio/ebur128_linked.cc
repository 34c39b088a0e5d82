/*
 * Hands back one static table of the linked libebur128 functions; it never fails, so the error
 * stays untouched.
 */
#include "audio/ebur128_functions.h"

namespace tamboro {

const Ebur128Functions* Ebur128(std::string* error) {
  (void)error;
  static constexpr Ebur128Functions kLinked{&ebur128_init, &ebur128_destroy, &ebur128_add_frames_float,
                                            &ebur128_loudness_global, &ebur128_loudness_range};
  return &kLinked;
}

}  // namespace tamboro
