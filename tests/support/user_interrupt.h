#pragma once
// A user's interrupt (Ctrl-C) as a test makes one: on POSIX the signal,
// SIGINT; on Windows the console's Ctrl-C event, sent to a console of this
// process's own (which no other process shares), and taken on a thread of
// the system's.

namespace tamboro::testing {

// Delivers the interrupt and returns once the program's handler
// (platform/interrupt.h) has taken it, as a raised signal's handler has run
// when raise returns. A second interrupt ends the process in the handler,
// so the call then does not return; it does after a few seconds if the
// handler did not. For a child process: the console is then its own.
void UserInterrupt();

// True for the status of a process a second interrupt ended, as a death
// test sees it: killed by SIGINT, or on Windows the status of a program
// Ctrl-C ended (STATUS_CONTROL_C_EXIT).
bool EndedByInterrupt(int status);

}  // namespace tamboro::testing
