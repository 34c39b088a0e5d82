#pragma once
// The signals that end a run early (SIGINT, SIGTERM, SIGHUP) are caught so
// the run can clean up first: the handler only notes the signal, and the
// work stops at its next check by throwing Interrupted, so every file being
// written is dropped by its own destructor on the way out. The note is the
// program's one piece of static state: a signal handler can reach nothing
// else. A second signal of the same kind ends the program at once.

namespace tamboro {

// Thrown where the work notices a caught signal; deliberately not a
// std::exception, so no handler of ordinary failures swallows it.
struct Interrupted {
  int signal = 0;
};

// Installs the handlers, and ignores SIGPIPE (status text that cannot be
// written must never stop the conversion) and SIGXFSZ (a file-size limit is
// a failed write like a full disk).
void CatchInterrupts();

// The signal caught and not yet acted on, or 0.
int PendingInterrupt();

// Throws Interrupted when a signal was caught.
void ThrowIfInterrupted();

// Ends the process by `signal` with its default action, so the caller (a
// shell, say) sees the usual status. Does not return.
[[noreturn]] void EndBySignal(int signal);

}  // namespace tamboro
