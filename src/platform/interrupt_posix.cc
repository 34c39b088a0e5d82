#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/interrupt_notes.h"

namespace tamboro {
namespace {

void Unlink(const char* path) { ::unlink(path); }

void Note(int signal) {
  if (interrupt_notes::NoteCaught(signal)) return;
  // The second: no more waiting for the unwinding. unlink, signal and
  // raise are safe in a handler.
  interrupt_notes::RemoveNotedFiles(Unlink);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for input or a blocked write returns, so the
  // signal is seen at once. A second signal ends the run in the handler.
  action.sa_flags = 0;
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) then fails the write that passes it, with
  // "File too large", which the writer reports and cleans up after, instead
  // of killing the run with a temporary file left and the log cut.
  std::signal(SIGXFSZ, SIG_IGN);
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
