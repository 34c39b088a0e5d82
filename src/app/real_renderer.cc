#include "app/real_renderer.h"

#include <cstdio>
#include <istream>

#include "audio/memory_work_dir.h"
#include "console/screen.h"
#include "output/lame_mp3_encoder.h"
#include "render/builtin_runner.h"
#include "render/render_pattern.h"
#include "render/working_files.h"

namespace tamboro {

RenderFunction RealRenderer(const std::string& program_dir, Screen& screen, Clock& clock,
                            std::istream& input) {
  return [program_dir, &screen, &clock, &input](RenderJob& job, std::ostream& log) {
    MemoryWorkDir work_dir(program_dir, IsWorkingFileName);
    BuiltinRunner runner(work_dir);
    const Mp3Messages messages = screen.quiet() ? Mp3Messages{nullptr, nullptr, /*plain=*/true}
                                                : Mp3Messages{stdout, stderr, !screen.terminal()};
    LameMp3Encoder encoder(work_dir, Mp3EncoderLibrary(), messages, job.options.mp3,
                           Mp3Source{job.options.rate, job.options.encoding.full_depth});
    RenderEnv env{runner, work_dir, screen, log, clock, input, encoder};
    return RenderPattern(job, env);
  };
}

}  // namespace tamboro
