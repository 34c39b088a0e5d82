/*
 * raise runs SIGINT's handler before it returns; EndedByInterrupt reads a wait status with
 * WIFSIGNALED and WTERMSIG.
 */
#include "support/user_interrupt.h"

#include <sys/wait.h>

#include <csignal>

namespace tamboro::testing {

void UserInterrupt() { std::raise(SIGINT); }

bool EndedByInterrupt(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT; }

}  // namespace tamboro::testing
