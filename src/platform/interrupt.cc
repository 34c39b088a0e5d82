#include "platform/interrupt.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

namespace tamboro {
namespace {

volatile std::sig_atomic_t caught_signal = 0;

void Note(int signal) { caught_signal = signal; }

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for input or a blocked write returns, so the
  // signal is seen at once. SA_RESETHAND: a second signal ends the run.
  action.sa_flags = SA_RESETHAND;
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) then fails the write that passes it, with
  // "File too large", which the writer reports and cleans up after, instead
  // of killing the run with a temporary file left and the log cut.
  std::signal(SIGXFSZ, SIG_IGN);
}

int PendingInterrupt() { return caught_signal; }

void ThrowIfInterrupted() {
  if (caught_signal != 0) throw Interrupted{caught_signal};
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // only if the signal's default is to go on
}

}  // namespace tamboro
