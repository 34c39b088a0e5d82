#pragma once
// Writes a file block by block on a thread of its own, one block behind
// the caller: the next block is made while this one goes to the file.
//
//   WriteBehind writer(file);
//   while (...) {
//     std::vector<char>& block = writer.Block();   // fill up to block.size()
//     if (!writer.Write(n, &error)) ...;           // an earlier write failed
//   }
//   if (!writer.Finish(&error)) ...;

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamboro {

class OutputFile;

// Large enough that the thread's turns cost little, small enough that the
// first block is soon on its way.
inline constexpr size_t kWriteBlockBytes = size_t{1} << 18;

class WriteBehind {
 public:
  explicit WriteBehind(OutputFile& file, size_t block_bytes = kWriteBlockBytes);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Waits for the block being written (an interrupted run unwinds through
  // here before its file is removed).
  ~WriteBehind();

  // The buffer to fill next: never the one being written.
  std::vector<char>& Block() { return blocks_[filling_]; }
  // Hands over the first n bytes of Block(), waiting for the block before
  // it to be written. False, with the reason, once a write has failed.
  bool Write(size_t n, std::string* error);
  // Waits until all is written; false with the first failure.
  bool Finish(std::string* error);

 private:
  void Work();
  // Waits until the thread is idle; the first failure, if any, into *error.
  // What the writing threw (an interruption) is thrown here.
  bool WaitIdle(std::string* error);

  OutputFile& file_;
  std::vector<char> blocks_[2];
  int filling_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: the block handed over (-1: none) and its length,
  // the first failure or exception, and the end.
  int handed_ = -1;
  size_t handed_bytes_ = 0;
  std::string failure_;
  std::exception_ptr thrown_;
  bool stop_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

}  // namespace tamboro
