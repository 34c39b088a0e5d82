#include "app/run.h"

#include <sys/stat.h>

#include <fstream>
#include <utility>

#include "app/check_extension.h"
#include "app/run_state.h"
#include "app/usage.h"
#include "console/screen.h"
#include "platform/interrupt.h"
#include "pattern/read_pattern_body.h"
#include "pattern/read_pattern_header.h"
#include "app/midi_export.h"
#include "app/pattern_info.h"
#include "app/plot.h"
#include "platform/clock.h"
#include "render/output_name.h"
#include "render/render_pattern.h"
#include "settings/apply_overrides.h"
#include "settings/output_format.h"
#include "settings/read_config_file.h"

namespace tamboro {
namespace {

constexpr char kNotKtb[] = "Not a .KTB FILE";
// The pattern, the format and the drum type.
constexpr size_t kMostArguments = 3;

// A pattern the loader could not read: its message on the console and in the
// log, then the wait for Enter.
void StopOnLoadProblem(const std::string& problem, std::ostream& log, RunEnv& env) {
  if (env.stop_reason != nullptr) *env.stop_reason = problem;
  env.screen.ClearStatusArea();
  env.screen.Error(problem + "\n");
  log << problem << '\n';
  WaitForEnter(env.screen, env.input);
}

// A stop at the usage screen: the reason in the log, and under the usage.
void StopAtUsage(const UsageReason& reason, std::ostream& log, RunEnv& env) {
  if (env.stop_reason != nullptr) *env.stop_reason = reason.text;
  log << '\n' << reason.text << '\n';
  ShowUsage(env.screen, env.input, env.program_name, reason);
}

// Why the arguments after the pattern stop the run, or "" when they do not.
std::string ArgumentProblem(const RunState& state) {
  if (state.args.size() > kMostArguments) {
    return "Too many arguments: " + std::to_string(state.args.size()) + " given, at most " +
           std::to_string(kMostArguments) + " (<KTB File> <format> <drumtype>)";
  }
  if (state.settings.drum_type_error) {
    return "Drumtype \"" + state.args[2] + "\" is neither 0 (360) nor 1 (PS2/PS3)";
  }
  return "";
}

RenderJob MakeRenderJob(RunState& state, const RenderOptions& options) {
  RenderJob job;
  job.options = options;
  job.program_dir = state.program_dir;
  job.header = state.header;
  job.body = std::move(state.body);
  job.settings = state.settings;
  job.output_base = state.output_base;
  return job;
}

// -o PATH: an existing folder takes the output under its usual name; any
// other PATH is the output's whole name, and its extension says the format.
// The problem, if the name and the format disagree.
std::string ChooseOutput(const std::string& output, bool midi_only, RunState& state,
                         RenderOptions* options) {
  struct stat st;
  if (::stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    options->output_folder = output.ends_with('/') ? output : output + "/";
    return {};
  }
  if (midi_only) {
    if (!output.ends_with(".mid")) return "The output " + output + " of --midi-only must end in .mid";
    options->output_file = output;
    return {};
  }
  const size_t dot = output.rfind('.');
  const size_t slash = output.rfind('/');
  const std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                    ? std::string()
                                    : output.substr(dot);
  const OutputFormat* format = OutputFormatOfExtension(extension);
  if (format == nullptr) {
    std::string known;
    for (const OutputFormat& f : OutputFormats()) known += (known.empty() ? "" : ", ") + std::string(f.extension);
    return "The output " + output + " does not say its format: end its name in one of " + known;
  }
  const int named = format->code;
  const bool format_given = state.args.size() >= 2;
  if (format_given && state.settings.output_format != kFormatAsk && state.settings.output_format != named) {
    return "The output " + output + " is named for format " + std::to_string(named) + ", not the " +
           std::to_string(state.settings.output_format) + " asked for";
  }
  state.settings.output_format = named;
  options->output_file = output;
  return {};
}

// --plot: the picture, and a line that says where it is or why not.
bool DrawPlot(const PatternHeader& header, const PatternBody& body, const std::string& path,
              Screen& screen, std::ostream& log) {
  std::string error;
  const bool drawn = WritePlot(header, body, path, &error);
  const std::string line = drawn ? "\n\nPicture: " + path + "\n" : "\n\nThe picture " + path + " was not made: " + error + "\n";
  screen.WriteAlways(line);
  log << line;
  return drawn;
}

// --midi-only: the MIDI file where the audio would have gone, and no audio.
RenderOutcome MidiOnly(RunState& state, const RenderOptions& options, std::ostream& log, RunEnv& env) {
  std::string path = options.output_file;
  if (path.empty()) {
    std::string base = state.output_base;
    if (!options.output_folder.empty()) {
      const size_t slash = base.rfind('/');
      base = options.output_folder + (slash == std::string::npos ? base : base.substr(slash + 1));
    }
    path = base + OutputSuffix(env.clock.Now()) + ".mid";
  }
  RenderOutcome outcome;
  outcome.output = path;
  outcome.delivered = ExportMidi(state.header, state.body, {state.program_dir, path, env.midi.bpm},
                                 env.screen, log);
  if (outcome.delivered) outcome.files.push_back({path, 0});
  env.screen.Flush();
  return outcome;
}

}  // namespace

std::optional<RenderOutcome> Run(const std::vector<std::string>& args, RunEnv& env) {
  Screen& screen = env.screen;
  if (args.empty()) {
    ShowUsage(screen, env.input, env.program_name);
    return std::nullopt;
  }
  RunState state;
  state.args = args;
  // A terminal still shows the shell's history, which the grid would only
  // partly cover; a console opened for a dropped file starts empty.
  if (screen.terminal()) screen.ClearScreen();
  screen.DrawHeader();

  state.program_dir = env.program_dir;
  std::ofstream log;
  // Without a program folder there is no place for the log; never fall back
  // on the working directory.
  if (!state.program_dir.empty()) {
    // A look at a pattern leaves the last run's log as it was.
    log.open(env.info.on ? std::string("/dev/null") : state.program_dir + env.log_name,
             std::ios::out | std::ios::trunc);
  }
  if (!log.is_open()) {
    screen.ClearStatusArea();
    if (env.stop_reason != nullptr) *env.stop_reason = "Error opening log file";
    screen.Error("Error opening log file");
    WaitForEnter(screen, env.input);
    return std::nullopt;
  }
  log.setf(std::ios::unitbuf);  // every line reaches the file at once
  // However the run ends from here on, a signal that cut it short is said.
  struct InterruptNote {
    std::ofstream& log;
    ~InterruptNote() {
      if (PendingInterrupt() != 0) log << "\nInterrupted\n";
    }
  } interrupt_note{log};

  const std::string& pattern_path = state.args[0];
  HeaderResult header = ReadPatternHeader(pattern_path, log, env.clock);
  if (header.status == LoadStatus::kCannotOpen) {
    screen.ClearStatusArea();
    if (env.stop_reason != nullptr) *env.stop_reason = "Error opening KTB file";
    screen.Error("Error opening KTB file");
    WaitForEnter(screen, env.input);
    return std::nullopt;
  }
  if (header.status == LoadStatus::kDamaged) {
    StopOnLoadProblem(header.problem, log, env);
    return std::nullopt;
  }
  state.header = header.header;

  state.output_base = pattern_path;
  const ExtensionCheck extension = CheckExtension(state.output_base);
  if (extension != ExtensionCheck::kAccepted) {
    // The log has said it since before the screen did; it ends here.
    const bool on_console = extension == ExtensionCheck::kRejectedOnConsole;
    if (on_console) {
      screen.ClearStatusArea();
      screen.Error(std::string("\n") + kNotKtb);
    }
    log << '\n' << kNotKtb;
    log.close();
    ShowUsage(screen, env.input, env.program_name, {kNotKtb, on_console});
    return std::nullopt;
  }

  const bool has_drum_type = state.args.size() == kMostArguments;
  if (!ReadConfigFile(state.program_dir + kConfigFileName, state.header.new_layout, has_drum_type,
                      state.settings, log, screen)) {
    StopAtUsage({kConfigOpenError, /*on_console=*/true}, log, env);
    return std::nullopt;
  }
  ApplyOverrides(state.args, state.settings, log);
  if (const std::string problem = ArgumentProblem(state); !problem.empty()) {
    StopAtUsage({problem, /*on_console=*/false}, log, env);
    return std::nullopt;
  }
  RenderOptions render_options = env.render_options;
  if (!env.output.empty()) {
    const std::string problem = ChooseOutput(env.output, env.midi.midi_only, state, &render_options);
    if (!problem.empty()) {
      StopOnLoadProblem(problem, log, env);
      return std::nullopt;
    }
  }

  BodyResult body =
      ReadPatternBody(pattern_path, state.header, state.settings.kit_type, log, screen);
  if (body.status != LoadStatus::kOk) {
    StopOnLoadProblem(
        body.problem.empty() ? "Error opening KTB file " + pattern_path : body.problem, log, env);
    return std::nullopt;
  }
  state.body = std::move(body.body);
  if (state.header.new_layout) {
    // Each of the ten tracks takes its own balance value.
    for (int i = 0; i < static_cast<int>(state.settings.pan_map.size()); ++i) {
      state.settings.pan_map[i].channel = i;
    }
  }

  if (env.info.on) {
    screen.WriteAlways(DescribePattern(state.header, state.body, state.settings,
                                       {pattern_path, state.program_dir, env.home_from, env.info.json}));
    // The picture's word goes to the console only: it is no part of the JSON.
    if (!env.plot.empty()) DrawPlot(state.header, state.body, env.plot, screen, log);
    screen.Flush();
    return std::nullopt;
  }
  if (env.midi.midi_only) return MidiOnly(state, render_options, log, env);

  screen.ClearStatusArea();
  screen.Write("Beginning Construction of Audio File\n");
  RenderJob job = MakeRenderJob(state, render_options);
  RenderOutcome outcome = env.render(job, log);
  if (!env.plot.empty()) {
    const bool drawn = DrawPlot(job.header, job.body, env.plot, screen, log);
    if (drawn) outcome.files.push_back({env.plot, 0});
  }
  if (env.midi.midi) {
    // Beside the audio, named like it (or like the output it would have had).
    std::string base = outcome.output;
    const size_t dot = base.rfind('.');
    const size_t slash = base.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    const std::string path = base + ".mid";
    if (ExportMidi(job.header, job.body, {job.program_dir, path, env.midi.bpm}, screen, log)) {
      outcome.files.push_back({path, 0});
    }
  }
  screen.Flush();
  return outcome;
}

}  // namespace tamboro
