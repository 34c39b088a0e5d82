#include "platform/interrupt.h"

#include <signal.h>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tamboro {
namespace {

volatile std::sig_atomic_t caught_signal = 0;

// The temporary files being written: a fixed table, so the handler needs no
// allocation and no lock. A slot is free, being filled, or holds a path.
constexpr int kTemporaryFileSlots = 64;
constexpr size_t kLongestNotedPath = 4096;
enum SlotState : int { kFree, kFilling, kHeld };
struct Slot {
  std::atomic<int> state{kFree};
  char path[kLongestNotedPath];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
Slot temporary_files[kTemporaryFileSlots];

void Note(int signal) {
  if (caught_signal == 0) {
    caught_signal = signal;
    return;
  }
  // The second: no more waiting for the unwinding. unlink, signal and
  // raise are safe in a handler.
  for (Slot& slot : temporary_files) {
    if (slot.state.load() == kHeld) ::unlink(slot.path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

TemporaryFileNote::TemporaryFileNote(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= kLongestNotedPath) return;
  for (int i = 0; i < kTemporaryFileSlots; ++i) {
    int expected = kFree;
    if (temporary_files[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(temporary_files[i].path, path, length + 1);
      temporary_files[i].state.store(kHeld);
      slot_ = i;
      return;
    }
  }
}

TemporaryFileNote::TemporaryFileNote(TemporaryFileNote&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }

TemporaryFileNote& TemporaryFileNote::operator=(TemporaryFileNote&& other) noexcept {
  if (this != &other) {
    if (slot_ >= 0) temporary_files[slot_].state.store(kFree);
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

TemporaryFileNote::~TemporaryFileNote() {
  if (slot_ >= 0) temporary_files[slot_].state.store(kFree);
}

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
