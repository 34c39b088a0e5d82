/*
 * Builds a RenderFunction. Each call sets up fresh in-memory working files, a built-in runner over
 * them and a LAME encoder, then hands the job to RenderPattern. A measure-only job gets a screen
 * that writes nowhere, so only the description it serves reaches the user.
 */
#include "app/real_renderer.h"

#include <cstdio>
#include <istream>

#include "audio/memory_work_dir.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "output/lame_mp3_encoder.h"
#include "render/builtin_runner.h"
#include "render/render_pattern.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

// Where a mix made only to be measured says its progress: nowhere, since
// the description it serves is all that run prints.
class Unheard : public ConsoleWriter {
 public:
  void Write(std::string_view) override {}
  void Flush() override {}
};

}  // namespace

RenderFunction RealRenderer(const std::string& program_dir, Screen& screen, Clock& clock,
                            std::istream& input) {
  // program_dir is copied, but the screen, clock and input are captured by reference and must
  // outlive the returned function.
  return [program_dir, &screen, &clock, &input](RenderJob& job, std::ostream& log) {
    Unheard unheard;
    Screen silent = Screen::Quiet(unheard, unheard, "");
    Screen& shown = job.options.measure_only ? silent : screen;
    MemoryWorkDir work_dir(program_dir, IsWorkingFileName);
    BuiltinRunner runner(work_dir);
    // A quiet screen gives the encoder no message streams; otherwise the messages are plain lines
    // whenever the screen is not a terminal.
    const Mp3Messages messages = shown.quiet() ? Mp3Messages{nullptr, nullptr, /*plain=*/true}
                                               : Mp3Messages{stdout, stderr, !shown.terminal()};
    LameMp3Encoder encoder(work_dir, Mp3EncoderLibrary(), messages, job.options.mp3,
                           Mp3Source{job.options.rate, job.options.encoding.full_depth});
    RenderEnv env{runner, work_dir, shown, log, clock, input, encoder};
    return RenderPattern(job, env);
  };
}

}  // namespace tamboro
