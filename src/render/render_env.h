#pragma once
// What every stage of a render works with: the runner that executes its
// steps, the files they work on, the console, the log, the clock, the
// format menu's input and the MP3 encoder. Tests swap each.

#include <iosfwd>
#include <string>
#include <vector>

namespace tamboro {

class Clock;
class CommandRunner;
class Mp3Encoder;
class Screen;
class WorkDir;

// The problems a render went on after, in order, each once.
class RenderNotes {
 public:
  void Add(const std::string& text);
  const std::vector<std::string>& all() const { return notes_; }

 private:
  std::vector<std::string> notes_;
};

struct RenderEnv {
  CommandRunner& runner;
  WorkDir& work_dir;       // the files the runner works on
  Screen& screen;
  std::ostream& log;
  Clock& clock;
  std::istream& input;     // the format menu's answer
  Mp3Encoder& encoder;
  RenderNotes notes = {};  // what the closing summary lists
};

}  // namespace tamboro
