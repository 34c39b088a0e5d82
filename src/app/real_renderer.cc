#include "app/real_renderer.h"

#include <cstdio>
#include <istream>
#include <memory>

#include "audio/memory_work_dir.h"
#include "output/lame_mp3_encoder.h"
#include "render/builtin_runner.h"
#include "render/render_pattern.h"
#include "render/working_files.h"

namespace tamboro {

RenderFunction RealRenderer(const std::string& program_dir, Screen& screen, Clock& clock,
                            std::istream& input, bool quiet) {
  return [program_dir, &screen, &clock, &input, quiet](RenderJob& job, std::ostream& log) {
    MemoryWorkDir work_dir(program_dir, IsWorkingFileName);
    BuiltinRunner runner(work_dir);
    // A quiet run keeps the encoder's progress to itself; its errors still
    // reach standard error.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> null_out(
        quiet ? std::fopen("/dev/null", "w") : nullptr, [](std::FILE* f) { return f ? std::fclose(f) : 0; });
    LameMp3Encoder encoder(work_dir, kLameLibrary, Mp3Messages{null_out ? null_out.get() : stdout, stderr});
    RenderEnv env{runner, work_dir, screen, log, clock, input, encoder};
    return RenderPattern(job, env);
  };
}

}  // namespace tamboro
