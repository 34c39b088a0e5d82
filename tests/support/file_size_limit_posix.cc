/*
 * Lowers the soft RLIMIT_FSIZE limit while the object lives, with SIGXFSZ ignored so a write past
 * the limit fails with EFBIG rather than ending the process; the destructor puts back both.
 */
#include "support/file_size_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tamboro::testing {

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
    throw std::runtime_error(std::string("getrlimit(RLIMIT_FSIZE): ") + std::strerror(errno));
  }
  saved_ = limit.rlim_cur;
  // The signal is ignored before the limit is lowered, so no write between the two steps can raise
  // it.
  previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    // errno is kept first, since restoring the handler may change it.
    const int why = errno;
    std::signal(SIGXFSZ, previous_handler_);
    throw std::runtime_error(std::string("setrlimit(RLIMIT_FSIZE): ") + std::strerror(why));
  }
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  // Only the soft limit is restored; the hard limit read back stays as it is.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(saved_);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous_handler_);
}

}  // namespace tamboro::testing
