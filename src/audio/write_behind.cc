/*
 * Runs one worker thread that writes handed-over blocks to an OutputFile while the caller fills
 * the other of two buffers. Write waits for the worker to go idle, hands over the filled block
 * under the mutex and flips filling_; the worker resets handed_ to -1 when done, which WaitIdle
 * waits on. A failure or exception is stored under the mutex, reported by the next WaitIdle, and
 * later blocks are skipped.
 */
#include "audio/write_behind.h"

#include <exception>
#include <utility>

#include "platform/memory_pages.h"
#include "platform/output_file.h"

namespace tamboro {

WriteBehind::WriteBehind(OutputFile& file, size_t block_bytes) : file_(file) {
  for (std::vector<char>& block : blocks_) {
    block.reserve(block_bytes);
    PrepareForWriting(block.data(), block.capacity());
    block.resize(block_bytes);
  }
  thread_ = std::thread([this] { Work(); });
}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stop_ || handed_ >= 0; });
    if (handed_ < 0) return;  // stopped with nothing left to write
    const std::vector<char>& block = blocks_[handed_];
    const size_t n = handed_bytes_;
    // After a failure, or once the caller has gone, the rest is not
    // written: the file is not kept.
    const bool skip = !failure_.empty() || thrown_ || stop_;
    // Unlocked while writing so the caller can fill the other block; it cannot take this one back
    // until handed_ is reset below.
    lock.unlock();
    std::string why;
    bool written = true;
    std::exception_ptr thrown;
    try {
      written = skip || file_.WriteAll(block.data(), n, &why);
    } catch (...) {  // an interruption noticed while writing: the caller's to throw
      thrown = std::current_exception();
    }
    lock.lock();
    if (thrown) {
      thrown_ = thrown;
    } else if (!written) {
      failure_ = why;
    }
    handed_ = -1;
    changed_.notify_all();
  }
}

bool WriteBehind::WaitIdle(std::string* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return handed_ < 0; });
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  if (failure_.empty()) return true;
  *error = failure_;
  return false;
}

bool WriteBehind::Write(size_t n, std::string* error) {
  if (!WaitIdle(error)) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handed_ = filling_;
    handed_bytes_ = n;
  }
  changed_.notify_all();
  // Only the caller's thread touches filling_, so it flips outside the lock.
  filling_ = 1 - filling_;
  return true;
}

bool WriteBehind::Finish(std::string* error) { return WaitIdle(error); }

}  // namespace tamboro
