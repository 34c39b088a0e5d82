#include "platform/interrupt.h"

#include <atomic>
#include <cstring>

#include "platform/interrupt_notes.h"

namespace tamboro {
namespace {

// Lock-free, so a signal handler (or Windows' handler thread) may set it.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler sets the note");

// The temporary files being written: a fixed table, so the handler needs no
// allocation and no lock. A slot is free, being filled, or holds a path.
constexpr int kTemporaryFileSlots = 64;
constexpr size_t kLongestNotedPath = 4096;
enum SlotState : int { kFree, kFilling, kHeld };
struct Slot {
  std::atomic<int> state{kFree};
  char path[kLongestNotedPath] = {};
};
// Zero at load, with no constructor at start: a run touches only the slots
// it uses (a constructor writing each slot's state costs 64 page faults).
constinit Slot temporary_files[kTemporaryFileSlots];

}  // namespace

namespace interrupt_notes {

bool NoteCaught(int signal) {
  int none = 0;
  return caught_signal.compare_exchange_strong(none, signal);
}

void RemoveNotedFiles(void (*remove)(const char* path)) {
  for (Slot& slot : temporary_files) {
    if (slot.state.load() == kHeld) remove(slot.path);
  }
}

}  // namespace interrupt_notes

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

int PendingInterrupt() { return caught_signal.load(); }

void ThrowIfInterrupted() {
  if (const int signal = caught_signal.load(); signal != 0) throw Interrupted{signal};
}

}  // namespace tamboro
