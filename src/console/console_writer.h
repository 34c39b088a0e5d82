#pragma once
// Where console text goes; an interface so tests can read back the screen.

#include <memory>
#include <string_view>

namespace tamboro {

class ConsoleOutput;

class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void Flush() = 0;
};

// Standard output: a console window through the console itself (on
// Windows), anything else as bytes.
class StdoutWriter : public ConsoleWriter {
 public:
  StdoutWriter();
  ~StdoutWriter() override;
  void Write(std::string_view text) override;
  void Flush() override;

 private:
  std::unique_ptr<ConsoleOutput> console_;  // null: bytes through std::cout
};

// Standard error, the same way: a quiet run's errors.
class StderrWriter : public ConsoleWriter {
 public:
  StderrWriter();
  ~StderrWriter() override;
  void Write(std::string_view text) override;
  void Flush() override;

 private:
  std::unique_ptr<ConsoleOutput> console_;  // null: bytes through std::cerr
};

}  // namespace tamboro
