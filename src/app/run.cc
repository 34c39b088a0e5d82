#include "app/run.h"

#include <cstdio>
#include <ostream>
#include <utility>

#include "app/check_extension.h"
#include "app/midi_export.h"
#include "app/pattern_info.h"
#include "app/plot.h"
#include "app/run_state.h"
#include "app/sample_format_check.h"
#include "app/show_loaded.h"
#include "app/usage.h"
#include "console/screen.h"
#include "kit/kit_type.h"
#include "pattern/read_pattern_body.h"
#include "pattern/read_pattern_header.h"
#include "pattern/tempo_estimate.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/log_file.h"
#include "render/output_choice.h"
#include "render/output_claims.h"
#include "render/output_names.h"
#include "render/render_pattern.h"
#include "settings/overrides.h"
#include "settings/read_config_file.h"

namespace tamboro {
namespace {

constexpr char kNotKtb[] = "Not a .KTB FILE";
// The pattern, the format and the drum type.
constexpr size_t kMostArguments = 3;
constexpr size_t kFormatArgument = 1;
constexpr size_t kDrumTypeArgument = 2;

// A stop, after the wait for Enter that every stop ends with.
RunResult Stopped(std::string reason, bool at_usage = false) {
  RunResult result;
  result.reason = std::move(reason);
  result.stopped_at_usage = at_usage;
  result.waited = true;
  return result;
}

// A pattern the loader could not read: its message on the console and in the
// log, then the wait for Enter.
RunResult StopOnLoadProblem(const std::string& problem, std::ostream& log, RunEnv& env) {
  env.screen.ClearStatusArea();
  env.screen.Error(problem + "\n");
  log << problem << '\n';
  WaitForEnter(env.screen, env.input);
  return Stopped(problem);
}

// A stop at the usage screen: the reason in the log, and under the usage.
RunResult StopAtUsage(const UsageReason& reason, const Request& request, std::ostream& log, RunEnv& env) {
  log << '\n' << reason.text << '\n';
  ShowUsage(env.screen, env.input, request.program_name, reason);
  return Stopped(reason.text, /*at_usage=*/true);
}

// Leading blanks, an optional sign, then digits and nothing else.
bool IsWholeNumber(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  return i < text.size() && text.find_first_not_of("0123456789", i) == std::string::npos;
}

// What the original forms cannot mean, seen before the arguments are read
// as numbers: an option after the pattern, a second pattern, a drum type
// that is not a number. "" when there is none.
std::string MisplacedArgument(const std::vector<std::string>& args) {
  for (size_t i = kFormatArgument; i < args.size(); ++i) {
    if (args[i].starts_with('-') && !IsWholeNumber(args[i])) return "options go before the pattern: " + args[i];
  }
  for (size_t i = kFormatArgument; i < args.size() && i < kMostArguments; ++i) {
    if (IsPatternName(args[i])) {
      return "several patterns take nothing after them (a format goes before them, as --format): " + args[i];
    }
  }
  if (args.size() == kMostArguments && !IsWholeNumber(args[kDrumTypeArgument])) {
    return "Drumtype \"" + args[kDrumTypeArgument] + "\" is neither 0 (360) nor 1 (PS2/PS3)";
  }
  return "";
}

// Why the arguments after the pattern stop the run, once read, or "".
std::string ArgumentProblem(const RunState& state) {
  if (state.args.size() > kMostArguments) {
    return "Too many arguments: " + std::to_string(state.args.size()) + " given, at most " +
           std::to_string(kMostArguments) + " (<KTB File> <format> <drumtype>)";
  }
  if (state.settings.drum_type_error) {
    return DrumTypeProblem(state.args[kDrumTypeArgument]);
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

// --plot: the picture under the name it is given among the run's outputs
// (in *path), and the line that says where it is or why not.
bool DrawPlot(const PatternHeader& header, const PatternBody& body, const std::string& wanted,
              const RenderOptions& options, std::string* path, std::string* line) {
  *path = options.claims->Claim(wanted, options.no_clobber);
  std::string error;
  const bool drawn =
      WritePlot(header, body, *path, &error, NameRule(*options.claims, wanted, options.no_clobber, path));
  *line = drawn ? "\n\nPicture: " + *path + "\n" : "\n\nThe picture " + *path + " was not made: " + error + "\n";
  return drawn;
}

// A MIDI file of the run, under the name it is given among the run's outputs.
bool WriteMidi(const PatternHeader& header, const PatternBody& body, const std::string& wanted,
               const Request& request, const RenderOptions& options, std::string* path, std::ostream& log,
               RunEnv& env) {
  *path = options.claims->Claim(wanted, options.no_clobber);
  const MidiRequest midi{request.home_dir, *path, request.midi.bpm,
                         NameRule(*options.claims, wanted, options.no_clobber, path)};
  return ExportMidi(header, body, midi, env.screen, log);
}

// The picture's name: as --plot gives it for one pattern; for several, each
// named after its pattern, beside it or in the -o folder.
std::string PicturePath(const Request& request, const RunState& state, const RenderOptions& options) {
  if (!request.several()) return request.plot;
  return PictureOf({state.output_base, options.output_folder, ""});
}

// --midi-only: the MIDI file where the audio would have gone, and no audio.
RenderOutcome MidiOnly(RunState& state, const Request& request, const RenderOptions& options,
                       std::ostream& log, RunEnv& env) {
  const OutputPlace place{state.output_base, options.output_folder, options.output_file};
  const std::string wanted = MixName(place, place.file.empty() ? env.clock.Now() : 0, kMidiExtension);
  RenderOutcome outcome;
  outcome.delivered = WriteMidi(state.header, state.body, wanted, request, options, &outcome.output, log, env);
  if (outcome.delivered) {
    outcome.files.push_back({outcome.output, 0});
    if (options.placed != nullptr) options.placed->push_back(outcome.output);
  } else {
    outcome.failure = "the MIDI file " + outcome.output + " was not made";
  }
  env.screen.Flush();
  return outcome;
}

// The outputs that go with the audio: the picture, the MIDI file. Each one
// asked for and not made is said in the result.
void MakeCompanions(const Request& request, const RenderJob& job, const std::string& picture,
                    RunEnv& env, std::ostream& log, RunResult& result) {
  RenderOutcome& outcome = *result.outcome;
  const auto missing = [&result](const std::string& what) {
    result.made = false;
    if (result.reason.empty()) result.reason = what + " was not made";
  };
  if (!picture.empty()) {
    std::string path, line;
    const bool drawn = DrawPlot(job.header, job.body, picture, job.options, &path, &line);
    if (drawn) {
      env.screen.WriteAlways(line);
    } else {
      env.screen.Error(line);
    }
    log << line;
    if (drawn) {
      outcome.files.push_back({path, 0});
      if (job.options.placed != nullptr) job.options.placed->push_back(path);
    } else {
      missing("the picture " + path);
    }
  }
  if (request.midi.midi) {
    // Beside the audio, named like it (or like the output it would have had).
    std::string path;
    if (WriteMidi(job.header, job.body, MidiBeside(outcome.output), request, job.options, &path, log, env)) {
      outcome.files.push_back({path, 0});
      if (job.options.placed != nullptr) job.options.placed->push_back(path);
    } else {
      missing("the MIDI file " + path);
    }
  }
}

// The steps of a run once its log is open, in the system's order. Each
// step before the last returns the result the run stops with, or nothing
// to go on.
class RunSteps {
 public:
  RunSteps(const Request& request, const std::vector<std::string>& args, RunEnv& env, std::ostream& log,
           std::vector<std::string>& placed)
      : request_(request), env_(env), screen_(env.screen), log_(log) {
    state_.args = args;
    state_.program_dir = request.home_dir;
    options_ = request.render;
    // The names this run gives its outputs, unless its batch keeps them.
    options_.claims = env.claims != nullptr ? env.claims : &own_claims_;
    options_.placed = &placed;
  }

  std::optional<RunResult> LoadHeader() {
    const HeaderResult header = ReadPatternHeader(pattern(), env_.clock.Now());
    if (header.problem && header.problem->kind == KtbProblemKind::kCannotOpen) {
      const std::string problem = KtbProblemText(*header.problem);
      screen_.ClearStatusArea();
      screen_.Error(problem);
      WaitForEnter(screen_, env_.input);
      return Stopped(problem);
    }
    if (header.problem) return StopOnLoadProblem(KtbProblemText(*header.problem), log_, env_);
    LogHeader(header, log_);
    state_.header = header.header;
    return std::nullopt;
  }

  std::optional<RunResult> CheckName() {
    state_.output_base = pattern();
    const ExtensionCheck extension = CheckExtension(state_.output_base);
    if (extension == ExtensionCheck::kAccepted) return std::nullopt;
    // The log has said it since before the screen did; it ends here.
    const bool on_console = extension == ExtensionCheck::kRejectedOnConsole;
    if (on_console) {
      screen_.ClearStatusArea();
      screen_.Error(std::string("\n") + kNotKtb);
    }
    log_ << '\n' << kNotKtb;
    ShowUsage(screen_, env_.input, request_.program_name, {kNotKtb, on_console});
    return Stopped(kNotKtb, /*at_usage=*/true);
  }

  std::optional<RunResult> ReadSettings() {
    if (request_.config_given) log_ << "Config file: " << request_.config_path << " (--config)\n";
    const ConfigResult config = ReadConfigFile(request_.config_path);
    if (config.problem) {
      const std::string problem = ConfigProblemText(*config.problem);
      screen_.ClearStatusArea();
      screen_.Error(problem);
      return StopAtUsage({problem, /*on_console=*/true}, request_, log_, env_);
    }
    const bool new_layout = state_.header.new_layout;
    if (const std::string problem = MisplacedArgument(state_.args); !problem.empty()) {
      // The configuration's lines as any run logs them; the arguments read nothing.
      (void)ApplySettings(config, Overrides{}, new_layout, screen_, log_);
      return StopAtUsage({problem, /*on_console=*/false}, request_, log_, env_);
    }
    state_.settings = ApplySettings(config, ReadOverrides(state_.args), new_layout, screen_, log_);
    if (const std::string problem = ArgumentProblem(state_); !problem.empty()) {
      return StopAtUsage({problem, /*on_console=*/false}, request_, log_, env_);
    }
    ApplySettingOverrides(request_, state_.settings, log_);
    return std::nullopt;
  }

  // -o, before anything is read that rendering needs.
  std::optional<RunResult> PlaceOutputs() {
    if (request_.output.empty()) return std::nullopt;
    const bool format_given = state_.args.size() > kFormatArgument || request_.overrides.format.has_value();
    const OutputChoice choice = ChooseOutput(request_.output, request_.action == Action::kMidiOnly, format_given,
                                             state_.settings.output_format);
    if (!choice.problem.empty()) return StopOnLoadProblem(choice.problem, log_, env_);
    options_.output_folder = choice.folder;
    options_.output_file = choice.file;
    if (choice.format != 0) state_.settings.output_format = choice.format;
    return std::nullopt;
  }

  // The format, settled now, at the rate and depth asked for: a FLAC of
  // floats or an MP3 at a rate LAME cannot write stops the run before
  // anything is rendered.
  std::optional<RunResult> CheckSampleFormat() {
    if (request_.action != Action::kConvert) return std::nullopt;
    const std::string problem = SampleFormatProblem(state_.settings.output_format, request_.rate, request_.bits);
    if (problem.empty()) return std::nullopt;
    return StopOnLoadProblem(problem, log_, env_);
  }

  std::optional<RunResult> LoadBody() {
    BodyResult body = ReadPatternBody(pattern(), state_.header, DrumOrderOf(state_.settings));
    if (body.problem) return StopOnLoadProblem(KtbProblemText(*body.problem), log_, env_);
    ShowBody(body, screen_, log_);
    state_.body = std::move(body.body);
    return std::nullopt;
  }

  // --kit: which instrument plays each sample of this pattern. A --map
  // that names no drum or instrument of it stops the run.
  std::optional<RunResult> MapKit() {
    if (!request_.kit.kit) return std::nullopt;
    kit_.kit = request_.kit.kit.get();
    kit_.velocity = request_.kit.velocity;
    kit_.mapping = MapDrumsToKit(state_.header, state_.body, *kit_.kit, request_.kit.by_hand);
    if (!kit_.mapping.problem.empty()) return StopOnLoadProblem(kit_.mapping.problem, log_, env_);
    options_.kit = &kit_;
    return std::nullopt;
  }

  // --info, --json: the description to print, and the picture if asked.
  RunResult Describe() {
    RunResult result;
    result.made = true;
    const RenderOutcome mix = MeasureMix();
    result.description = DescribePattern(state_.header, state_.body, state_.settings,
                                         {pattern(), state_.program_dir, request_.home_from, request_.json,
                                          options_.kit, &options_.length, Tempo(), &mix});
    if (request_.plot.empty()) return result;
    std::string path, line;
    if (!DrawPlot(state_.header, state_.body, picture(), options_, &path, &line)) {
      result.made = false;
      result.reason = "the picture " + path + " was not made";
    }
    // The picture's word is no part of the JSON: it goes aside.
    if (request_.json) {
      result.aside += line.substr(line.find_first_not_of('\n'));
    } else {
      result.description += line;
    }
    return result;
  }

  // The mix a render with these settings and options would deliver, made
  // in memory and measured: nothing written, no name claimed.
  RenderOutcome MeasureMix() {
    RunState copy = state_;
    RenderOptions measure = options_;
    measure.measure_only = true;
    measure.stems = false;
    RenderJob job = MakeRenderJob(copy, measure);
    return env_.render(job, log_);
  }

  RunResult MakeMidiOnly() {
    RunResult result;
    result.outcome = MidiOnly(state_, request_, options_, log_, env_);
    result.made = result.outcome->delivered;
    result.reason = result.outcome->failure;
    return result;
  }

  // The run's tempo: given, else heard from the hits.
  std::optional<double> Tempo() const {
    return request_.midi.bpm ? request_.midi.bpm : EstimateTempo(PatternOnsets(state_.header, state_.body));
  }

  // The render's tempo, for the bars of --length (and --repeat's bars
  // without it), which stop the run before rendering when there is none,
  // and for a tempo tag. Nothing else asks for it: the estimate reads every
  // hit, a twentieth of a dense song's render.
  std::optional<RunResult> SetTempo() {
    options_.tempo_bpm = request_.midi.bpm;
    if (options_.tempo_bpm || (!options_.length.needs_tempo() && !request_.tags)) return std::nullopt;
    options_.tempo_bpm = Tempo();
    if (options_.tempo_bpm || !options_.length.needs_tempo()) return std::nullopt;
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", options_.length.length ? options_.length.length->amount : 0.0);
    const std::string counted = options_.length.length
                                    ? "option --length " + std::string(amount) + " counts bars"
                                    : std::string("option --repeat without --length repeats the pattern's bars");
    return StopOnLoadProblem(counted + ", which need a tempo, and the hits are too few to estimate one: "
                             "give --bpm N, or --length in seconds (12.5s)",
                             log_, env_);
  }

  RunResult Render() {
    if (std::optional<RunResult> stop = SetTempo()) return std::move(*stop);
    screen_.ClearStatusArea();
    screen_.Write("Beginning Construction of Audio File\n");
    if (request_.tags) {
      options_.tags = MakeAudioTags(*request_.tags, pattern(), options_.tempo_bpm, state_.header.start_time);
    }
    RenderJob job = MakeRenderJob(state_, options_);
    RunResult result;
    result.outcome = env_.render(job, log_);
    const RenderOutcome& outcome = *result.outcome;
    result.made = outcome.delivered && outcome.stems_failed == 0;
    if (!outcome.delivered) {
      result.reason = outcome.failure.empty() ? "the output " + outcome.output + " was not made" : outcome.failure;
    } else if (outcome.stems_failed > 0) {
      result.reason = std::to_string(outcome.stems_failed) + " stem(s) were not made";
    }
    MakeCompanions(request_, job, request_.plot.empty() ? "" : picture(), env_, log_, result);
    screen_.Flush();
    return result;
  }

 private:
  const std::string& pattern() const { return state_.args[0]; }
  std::string picture() const { return PicturePath(request_, state_, options_); }

  const Request& request_;
  RunEnv& env_;
  Screen& screen_;
  std::ostream& log_;
  RunState state_;
  RenderOptions options_;
  OutputClaims own_claims_;
  KitPlayback kit_;
};

}  // namespace

int ExitStatus(const RunResult& result) { return result.made ? 0 : 1; }

RunResult Run(const Request& request, const std::vector<std::string>& args, RunEnv& env) {
  Screen& screen = env.screen;
  if (args.empty()) {
    ShowUsage(screen, env.input, request.program_name);
    return Stopped("no pattern was given", /*at_usage=*/true);
  }
  // A terminal still shows the shell's history, which the grid would only
  // partly cover; a console opened for a dropped file starts empty.
  if (screen.terminal()) screen.ClearScreen();
  screen.DrawHeader();

  std::optional<LogFile> log_file;
  std::ostream discarded(nullptr);  // a look at a pattern leaves the last run's log as it was
  if (request.action != Action::kDescribe) {
    std::string error = "no home folder";
    // Without a home folder there is no place for the log; never fall back
    // on the working directory.
    const std::string wanted = request.home_dir + env.log_name;
    OnNameTaken in_use;
    if (env.log_of_its_own) {
      in_use.next_name = [wanted, n = 1](const std::string&) mutable { return Numbered(wanted, ++n); };
    }
    if (!request.home_dir.empty()) log_file = LogFile::Create(wanted, &error, in_use);
    if (!log_file) {
      screen.ClearStatusArea();
      screen.Error("Error opening log file: " + error);
      WaitForEnter(screen, env.input);
      return Stopped("Error opening log file: " + error);
    }
  }
  std::ostream& log = log_file ? log_file->stream() : discarded;
  // The files put in place as the run goes: an interruption after some of
  // them still names them, since each replaced what had its name.
  std::vector<std::string> own_placed;
  std::vector<std::string>& placed = env.placed != nullptr ? *env.placed : own_placed;
  // However the run ends from here on, a signal that cut it short is said,
  // with what it had made, and a log that could not be written whole.
  struct LogEnd {
    std::ostream& log;
    const std::optional<LogFile>& file;
    Screen& screen;
    const std::vector<std::string>& placed;
    bool finished = false;  // every output made: a late signal changes nothing
    ~LogEnd() {
      if (PendingInterrupt() != 0 && !finished) {
        log << "\nInterrupted\n";
        std::string made;
        for (const std::string& path : placed) made += (made.empty() ? "" : ", ") + path;
        if (!made.empty()) {
          log << "Made before the interruption: " << made << "\n";
          screen.Error("\nInterrupted; made before it: " + made + "\n");
          screen.Flush();
        }
      }
      if (file && !file->complete()) {
        screen.Error("\nThe log " + file->path() + " is incomplete: " + file->failure() + "\n");
        screen.Flush();
      }
    }
  } log_end{log, log_file, screen, placed};

  RunSteps steps(request, args, env, log, placed);
  for (const auto step : {&RunSteps::LoadHeader, &RunSteps::CheckName, &RunSteps::ReadSettings,
                          &RunSteps::PlaceOutputs, &RunSteps::CheckSampleFormat, &RunSteps::LoadBody,
                          &RunSteps::MapKit}) {
    if (std::optional<RunResult> stop = (steps.*step)()) return std::move(*stop);
  }
  RunResult result = request.action == Action::kDescribe   ? steps.Describe()
                     : request.action == Action::kMidiOnly ? steps.MakeMidiOnly()
                                                            : steps.Render();
  log_end.finished = result.made;
  return result;
}

}  // namespace tamboro
