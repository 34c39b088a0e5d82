// The real environment of a run: the console, the system clock, the folder
// of the executable and the built-in audio tools.
#include <sys/stat.h>

#include <exception>
#include <optional>
#include <iostream>
#include <thread>

#include "app/batch.h"
#include "app/home_folder.h"
#include "app/options.h"
#include "app/real_renderer.h"
#include "app/run.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/program_path.h"
#include "platform/terminal.h"
#include "render/render_pattern.h"

namespace tamboro {

namespace {

// The name the program was called by, without its folder.
std::string ProgramName(const char* argv0) {
  const std::string name = argv0 != nullptr && *argv0 != '\0' ? argv0 : "tamboro";
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// What --help says of the home folder: where it is and what chose it.
std::string HomeLine(const std::optional<HomeFolder>& home, const std::string& error) {
  if (!home) return "none (" + error + ")";
  if (home->dir.empty()) return "none (the program's own folder cannot be told)";
  return home->dir + " (from " + HomeSourceText(home->source) + ")";
}

// Several patterns: each converted quietly, the table at the end.
int RunBatchMain(const ParsedArguments& parsed, const std::string& program, const std::string& home_dir) {
  const Options& options = parsed.options;
  BatchEnv env;
  env.program_dir = home_dir;
  env.program_name = program;
  env.render_options.stems = options.stems;
  env.render_options.normalize = options.normalize;
  env.render_options.gain_db = options.gain_db;
  env.midi = {options.midi, options.midi_only, options.bpm};
  struct stat st;
  if (!options.output.empty()) {
    if (::stat(options.output.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::cerr << program << ": with several patterns, -o must name an existing folder, not "
                << options.output << "\n";
      return kExitStatus;
    }
    env.output_folder = options.output;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  env.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(cores > 0 ? cores : 1);
  try {
    (void)RunBatch(parsed.rest, env);
  } catch (const Interrupted&) {
    // The conversions running ended with it; their files went with them.
  }
  if (const int signal = PendingInterrupt()) {
    std::cout << "\n" << std::flush;
    EndBySignal(signal);
  }
  return kExitStatus;
}

}  // namespace

int RunMain(int argc, char** argv) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, &parsed, &error)) {
    std::cerr << program << ": " << error << "\nTry '" << program << " --help'.\n";
    return kExitStatus;
  }
  const Options& options = parsed.options;
  const std::optional<HomeFolder> home =
      FindHomeFolder(options.home, HomeEnvironment::Current(), ExecutableDir(), &error);
  if (options.help || options.version) {
    std::cout << (options.help ? HelpText(program, HomeLine(home, error)) : VersionText()) << std::flush;
    return std::cout ? 0 : kExitStatus;
  }
  std::string notice;
  if (!home || !PrepareHomeFolder(*home, &notice, &error)) {
    std::cerr << program << ": " << error << "\n";
    return kExitStatus;
  }
  // Said once, after the run, where the full-screen display cannot wipe it.
  struct Notice {
    const std::string& program;
    const std::string& text;
    ~Notice() {
      if (!text.empty()) std::cerr << program << ": " << text << "\n";
    }
  } said_after{program, notice};

  CatchInterrupts();
  if (IsBatch(parsed.rest)) return RunBatchMain(parsed, program, home->dir);
  StdoutWriter console;
  StderrWriter errors;
  // The full-screen display needs its 80 x 24; a smaller terminal gets the
  // plain lines.
  const TerminalSize size = SizeOfTerminal(1);
  const bool full_screen =
      IsTerminal(1) && size.columns >= Screen::kColumns && size.rows >= Screen::kRows;
  // A look at a pattern prints its description and nothing else.
  Screen screen = options.quiet || options.info ? Screen::Quiet(console, errors, program + ": ")
                                                 : Screen(console, full_screen);
  SystemClock clock;
  const std::string& program_dir = home->dir;
  const RenderFunction render = RealRenderer(program_dir, screen, clock, std::cin);
  RenderOptions render_options;
  render_options.stems = options.stems;
  render_options.normalize = options.normalize;
  render_options.gain_db = options.gain_db;
  const MidiChoice midi{options.midi, options.midi_only, options.bpm};
  RunEnv env{screen, std::cin, clock, program_dir, render, program, render_options, options.output, midi};
  env.info = {options.info, options.json};
  env.plot = options.plot;
  env.home_from = HomeSourceText(home->source);
  try {
    // Whether or not the output was made, the status is the same; the
    // closing lines have said which.
    (void)Run(parsed.rest, env);
  } catch (const Interrupted&) {
    // Everything being written went with the unwinding; the log says so.
  } catch (const std::exception& e) {
    // Whatever went wrong deep inside, say so rather than abort.
    screen.Flush();
    std::cerr << "\ntamboro: " << e.what() << '\n';
  }
  if (const int signal = PendingInterrupt()) {
    screen.RestoreTerminal();
    EndBySignal(signal);
  }
  screen.Close();
  return kExitStatus;
}

}  // namespace tamboro
