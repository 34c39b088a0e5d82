// The real environment of a run: the console, the system clock, the folder
// of the executable and the built-in audio tools.
#include <algorithm>
#include <exception>
#include <optional>
#include <iostream>
#include <thread>

#include "app/batch.h"
#include "app/home_folder.h"
#include "app/options.h"
#include "app/real_renderer.h"
#include "app/request.h"
#include "app/run.h"
#include "app/usage.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "kit/kit_playback.h"
#include "kit/kit_search.h"
#include "platform/environment.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console_input.h"
#include "platform/interrupt.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/program_path.h"
#include "platform/terminal.h"
#include "render/render_pattern.h"

namespace tamboro {

namespace {

// The name the program was called by, without its folder.
std::string ProgramName(const std::vector<std::string>& command_line) {
  return command_line.empty() || command_line[0].empty() ? "tamboro" : FileNameOf(command_line[0]);
}

// What --help says of the home folder: where it is and what chose it.
std::string HomeLine(const std::optional<HomeFolder>& home, const std::string& error) {
  if (!home) return "none (" + error + ")";
  if (home->dir.empty()) return "none (the program's own folder cannot be told)";
  return home->dir + " (from " + HomeSourceText(home->source) + ")";
}

// Several patterns converted: each quietly, the table at the end. 0 only
// when every one converted.
int RunBatchMain(const Request& request) {
  if (!request.output.empty() && KindOfPath(request.output) != PathKind::kFolder) {
    std::cerr << request.program_name << ": with several patterns, -o must name an existing folder, not "
              << request.output << "\n";
    return 1;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  const int jobs = request.jobs > 0 ? request.jobs : static_cast<int>(cores > 0 ? cores : 1);
  std::vector<BatchResult> results;
  try {
    results = RunBatch(request, jobs);
  } catch (const Interrupted&) {
    // The conversions running ended with it; their files went with them.
  }
  if (const int signal = PendingInterrupt()) {
    std::cout << "\n" << std::flush;
    EndBySignal(signal);
  }
  const bool all = std::all_of(results.begin(), results.end(), [](const BatchResult& r) { return r.made; });
  return all && !results.empty() ? 0 : 1;
}

// Several patterns described, one after the other (JSON: one array); none
// is converted.
int DescribeSeveral(const Request& request, Screen& screen, RunEnv& env) {
  bool all = true;
  std::string joined;
  for (const std::string& pattern : request.patterns) {
    const RunResult result = Run(request, {pattern}, env);
    all = all && result.made;
    if (!result.made && result.description.empty()) {
      std::cerr << request.program_name << ": " << pattern << ": " << result.reason << "\n";
    }
    if (!result.aside.empty()) std::cerr << result.aside;
    if (result.description.empty()) continue;
    if (request.json) {
      std::string object = result.description;
      while (!object.empty() && object.back() == '\n') object.pop_back();
      joined += (joined.empty() ? "[\n" : ",\n") + object;
    } else {
      joined += (joined.empty() ? "" : "\n") + result.description;
    }
  }
  if (request.json) joined += joined.empty() ? "[]\n" : "\n]\n";
  screen.WriteAlways(joined);
  screen.Flush();
  return all ? 0 : 1;
}

// One pattern (or several described) on the console: the full screen on a
// terminal large enough, plain lines elsewhere, only errors and the closing
// lines when quiet. The status, or the end by a signal that stopped the run.
int RunOnConsole(const Request& request) {
  StdoutWriter console;
  StderrWriter errors;
  // The full-screen display needs its 80 x 24; a smaller terminal gets the
  // plain lines.
  const TerminalSize size = SizeOfTerminal(1);
  const bool full_screen = IsTerminal(1) && size.columns >= Screen::kColumns && size.rows >= Screen::kRows;
  // A look at a pattern prints its description and nothing else.
  const bool describe = request.action == Action::kDescribe;
  Screen screen = request.quiet || describe ? Screen::Quiet(console, errors, request.program_name + ": ")
                                            : Screen(console, full_screen);
  SystemClock clock;
  RunEnv env{screen, std::cin, clock, RealRenderer(request.home_dir, screen, clock, std::cin)};
  int status = 1;
  bool made = false;  // every output in place: a signal after that changes nothing
  bool waited = false;
  try {
    if (describe && request.several()) {
      status = DescribeSeveral(request, screen, env);
    } else {
      const RunResult result = Run(request, request.args, env);
      if (!result.description.empty()) screen.WriteAlways(result.description);
      if (!result.aside.empty()) std::cerr << result.aside;
      screen.Flush();
      status = ExitStatus(result);
      made = result.made;
      waited = result.waited;
    }
  } catch (const Interrupted&) {
    // Everything being written went with the unwinding; the log says so.
  } catch (const std::exception& e) {
    // Whatever went wrong deep inside, say so rather than abort.
    screen.Flush();
    std::cerr << "\ntamboro: " << e.what() << '\n';
    status = 1;
  }
  if (const int signal = PendingInterrupt(); signal != 0 && !made) {
    screen.RestoreTerminal();
    EndBySignal(signal);
  }
  // A window opened for this run alone would take its last lines with it.
  // The wait is read at the console itself: the line end the format menu's
  // answer left, or an Enter pressed during the run, would end it at once.
  if (!waited && !screen.quiet() && ConsoleClosesAtEnd()) {
    PromptToClose(screen);
    if (!WaitForEnterAtConsole()) WaitForEnter(screen, std::cin);
  }
  screen.Close();
  return status;
}

// The variable that adds folders to search for kits, as PATH does for programs.
constexpr char kKitPathVariable[] = "TAMBORO_KIT_PATH";

// --kit: found by path or name and read once for every run of the call;
// what the reader passed over, said once after the run.
bool LoadKit(Request& request, std::string* notes, std::string* error) {
  const FoundKit found =
      FindKit(request.kit.spec, KitFolders(request.home_dir, EnvironmentVariable(kKitPathVariable)));
  if (!found.problem.empty()) {
    *error = found.problem;
    return false;
  }
  KitRead read = ReadKit(found.path);
  if (!read.kit) {
    *error = read.problem;
    return false;
  }
  for (const std::string& note : read.kit->notes) {
    *notes += (notes->empty() ? "" : "\n" + request.program_name + ": ") + "kit \"" + read.kit->name + "\": " + note;
  }
  GiveHatsAChokeGroup(*read.kit);
  request.kit.kit = std::make_shared<const DrumKit>(std::move(*read.kit));
  return true;
}

}  // namespace

int RunMain(int argc, char** argv) {
  const std::vector<std::string> command_line = CommandLineArguments(argc, argv);
  const std::string program = ProgramName(command_line);
  const std::vector<std::string> args(command_line.begin() + (command_line.empty() ? 0 : 1), command_line.end());
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, &parsed, &error)) {
    std::cerr << program << ": " << error << "\nTry '" << program << " --help'.\n";
    return 1;
  }
  const Options& options = parsed.options;
  const std::optional<HomeFolder> home =
      FindHomeFolder(options.home, HomeEnvironment::Current(), ExecutableDir(), &error);
  if (options.help || options.version) {
    std::cout << (options.help ? HelpText(program, HomeLine(home, error)) : VersionText()) << std::flush;
    return std::cout ? 0 : 1;
  }
  if (options.list_kits) {
    // The home folder's kits are listed when there is one; Hydrogen's anyway.
    const std::vector<std::string> folders =
        KitFolders(home ? home->dir : "", EnvironmentVariable(kKitPathVariable));
    std::cout << KitListText(ListKits(folders), folders) << std::flush;
    return std::cout ? 0 : 1;
  }
  std::string notice;
  if (!home || !PrepareHomeFolder(*home, &notice, &error)) {
    std::cerr << program << ": " << error << "\n";
    return 1;
  }
  // Said once, after the run, where the full-screen display cannot wipe it.
  struct Notice {
    const std::string& program;
    const std::string& text;
    ~Notice() {
      if (!text.empty()) std::cerr << program << ": " << text << "\n";
    }
  } said_after{program, notice};

  std::optional<Request> request =
      BuildRequest(parsed, home->dir, HomeSourceText(home->source), program, &error);
  if (!request) {
    std::cerr << program << ": " << error << "\nTry '" << program << " --help'.\n";
    return 1;
  }
  if (!request->kit.spec.empty()) {
    std::string kit_notes;
    if (!LoadKit(*request, &kit_notes, &error)) {
      std::cerr << program << ": --kit " << request->kit.spec << ": " << error << "\n";
      return 1;
    }
    notice += (notice.empty() || kit_notes.empty() ? "" : "\n" + program + ": ") + kit_notes;
  }
  if (request->several() && !request->plot.empty()) {
    std::cerr << program << ": with several patterns each picture is named after its pattern (song.svg), beside it"
              << " or in the -o folder; the name " << request->plot << " is not used\n";
  }
  CatchInterrupts();
  if (request->several() && request->action != Action::kDescribe) return RunBatchMain(*request);
  return RunOnConsole(*request);
}

}  // namespace tamboro
