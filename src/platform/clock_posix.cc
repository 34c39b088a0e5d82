/*
 * LocalTime on POSIX via localtime_r; a failed conversion leaves the fields zeroed.
 */
#include "platform/clock.h"

#include <time.h>

namespace tamboro {

std::tm LocalTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace tamboro
