#pragma once
// The production CommandRunner: executes each step's operation in process
// on a WorkDir, never through a shell and never reading the line, so
// nothing in a file name can change what a step does.
//
//   MemoryWorkDir work_dir(program_dir, IsWorkingFileName);
//   BuiltinRunner runner(work_dir);
//   CommandResult r = runner.Run(DeleteCommand(TempFile(program_dir)));

#include <string>
#include <vector>

#include "audio/clip.h"
#include "render/command_runner.h"

namespace tamboro {

class WorkDir;

class BuiltinRunner : public CommandRunner {
 public:
  explicit BuiltinRunner(WorkDir& work_dir) : work_dir_(work_dir) {}

  // A failed step leaves its output as it was; running out of memory is
  // reported as that, naming the file that was being made. A sound step
  // tells the length of what it wrote. Throws Interrupted when a signal was
  // caught.
  CommandResult Run(const Command& command) override;
  // Sound steps are made on every core at once (reading, decoding and
  // resampling are most of their work), then written in order.
  std::vector<CommandResult> RunEach(const std::vector<Command>& commands) override;

 private:
  bool RunSound(const SoundRun& run, int64_t* clipped, int64_t* frames, std::string* error);
  // The sound a step makes, before it is written; safe on several threads
  // at once for steps that read no working file.
  bool MakeSound(const SoundRun& run, Clip* clip, std::string* error);
  CommandResult Write(const SoundRun& run, const Clip& clip);

  WorkDir& work_dir_;
};

}  // namespace tamboro
