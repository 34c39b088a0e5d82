#pragma once
// The signals that end a run early (SIGINT, SIGTERM, SIGHUP; on Windows
// the console's Ctrl-C, Ctrl-Break and closing) are caught so the run can
// clean up first: the handler only notes the signal, and the work stops at
// its next check by throwing Interrupted, so every file being written is
// dropped by its own destructor on the way out. A second signal ends the
// program at once; the handler itself then removes the temporary files
// being written, which it knows from their notes. (A closing console gives
// the program only seconds: its handler removes them at the first.) The
// notes are the program's only static state: a signal handler can reach
// nothing else.

namespace tamboro {

// Thrown where the work notices a caught signal; deliberately not a
// std::exception, so no handler of ordinary failures swallows it.
struct Interrupted {
  int signal = 0;
};

// Installs the handlers, and ignores SIGPIPE (status text that cannot be
// written must never stop the conversion) and SIGXFSZ (a file-size limit is
// a failed write like a full disk), which Windows does not have.
void CatchInterrupts();

// The signal caught and not yet acted on, or 0.
int PendingInterrupt();

// Throws Interrupted when a signal was caught.
void ThrowIfInterrupted();

// A temporary file being written, known to the handler while it lives, so
// a second signal does not leave it behind. Notes are taken from any
// thread; the handler reads them without a lock. Move-only.
class TemporaryFileNote {
 public:
  TemporaryFileNote() = default;
  // Nothing is noted for a path too long for a note or with every note in
  // use: the file then goes only by the unwinding, as before.
  explicit TemporaryFileNote(const char* path);
  TemporaryFileNote(TemporaryFileNote&& other) noexcept;
  TemporaryFileNote& operator=(TemporaryFileNote&& other) noexcept;
  TemporaryFileNote(const TemporaryFileNote&) = delete;
  TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;
  // The file is gone or has its final name: the handler forgets it.
  ~TemporaryFileNote();

 private:
  int slot_ = -1;
};

// Ends the process by `signal` with its default action, so the caller (a
// shell, say) sees the usual status; on Windows, with the status of a
// program Ctrl-C ended (STATUS_CONTROL_C_EXIT). Does not return.
[[noreturn]] void EndBySignal(int signal);

}  // namespace tamboro
