#include "platform/clock.h"

#include <time.h>

namespace tamboro {

std::tm LocalTime(std::time_t t) {
  std::tm local{};
  if (localtime_s(&local, &t) != 0) {
    local = std::tm{};
    local.tm_mday = 1;  // strftime refuses a day 0 here rather than print it
  }
  return local;
}

}  // namespace tamboro
