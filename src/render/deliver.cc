#include "render/deliver.h"

#include <ostream>
#include <sstream>
#include <utility>

#include "audio/clip.h"
#include "audio/work_dir.h"
#include "console/screen.h"
#include "output/mp3_encoder.h"
#include "platform/clock.h"
#include "render/command_runner.h"
#include "render/format_menu.h"
#include "platform/paths.h"
#include "render/output_names.h"
#include "render/status.h"
#include "render/tagged_output.h"
#include "render/working_files.h"
#include "settings/output_format.h"

namespace tamboro {

namespace {

// The mix converted to the output's type, as the sound tool's line says;
// on failure the reason.
bool Convert(const OutputFormat& format, const std::string& mix, const std::string& output,
             const FileEncoding& encoding, const OnNameTaken& on_taken, CommandRunner& runner, int64_t* clipped,
             std::string* reason) {
  const std::string gap(format.conversion_gap);
  SoundRun run;
  run.inputs.push_back({mix, std::nullopt});
  run.output = output;
  run.on_taken = on_taken;
  Command command{"sox " + Quoted(mix) + gap + Quoted(output), std::move(run)};
  SetOutputEncoding(command, encoding);
  const CommandResult result = runner.Run(command);
  if (result.ok) {
    *clipped = result.clipped;
    return true;
  }
  // A failed conversion leaves nothing under the name (the file appears
  // whole or not at all), so an earlier file of that name stays.
  *reason = result.error.empty() ? "the conversion of " + mix + " failed" : result.error;
  return false;
}

// The mixes earlier runs kept in the program folder, now that this run's
// output is made: each said in the log when it cannot go. A mix this run or
// its batch kept is never one of them.
void RemoveKeptMixes(const std::string& program_dir, OutputClaims& claims, std::ostream& log) {
  if (program_dir.empty()) return;
  std::vector<std::string> names;
  std::string error;
  if (!NamesInFolder(program_dir, &names, &error)) {
    log << "The kept mixes in " << program_dir << " could not be looked for: " << error << "\n";
    return;
  }
  for (const std::string& name : names) {
    const std::string path = program_dir + name;
    if (!IsKeptMixName(name) || !claims.TakeIfFree(path)) continue;
    if (!RemoveFile(path, &error)) log << "The kept mix " << path << " could not be removed: " << error << "\n";
  }
}

// Samples in the mix (frames times channels), to tell how much of it a clip
// count is; 0 when it cannot be read, which delivery then says.
int64_t SamplesIn(const std::string& mix, RenderEnv& env) {
  Clip sound;
  std::string ignored;
  return env.work_dir.ReadClip(mix, &sound, &ignored) ? sound.frames() * sound.channels() : 0;
}

// The mix in the output's format under request.output_base: through the MP3
// encoder or converted by the runner. False with the reason.
bool WriteOutput(const OutputFormat& row, const std::string& mix, const DeliveryRequest& request,
                 const OnNameTaken& on_taken, RenderEnv& env, DeliveryResult& result, std::string* reason) {
  if (row.route == OutputRoute::kMp3Encoder) {
    env.screen.Flush();  // the encoder prints on its own
    const Mp3Result encoded = env.encoder.Encode(mix, request.output_base, request.stereo, on_taken);
    if (encoded.code != 0) {
      *reason = encoded.reason.empty() ? "the MP3 encoder failed" : encoded.reason;
      return false;
    }
    result.files.push_back({request.output_base, encoded.clipped});
    if (!encoded.warning.empty()) Warn(env, encoded.warning);
    return true;
  }
  int64_t clipped = 0;
  if (!Convert(row, mix, request.output_base, request.encoding, on_taken, env.runner, &clipped, reason)) {
    return false;
  }
  result.files.push_back({request.output_base, clipped});
  return true;
}

// The mix is the run's work: kept where the user can find it, in a batch
// under a name no other pattern's kept mix has. The reason says where.
void KeepMix(const std::string& mix, const std::string& program_dir, const FileEncoding& encoding,
             OutputClaims& claims, RenderEnv& env, DeliveryResult& result, std::string& reason) {
  const std::string kept = claims.Claim(KeptMixName(program_dir), /*keep_existing=*/false);
  std::string error;
  int64_t clipped = 0;
  // A WAV of the mix: a Vorbis stream's choices are no part of it.
  FileEncoding wav = encoding;
  wav.vorbis_quality = kDefaultVorbisQuality;
  if (wav.depth == SampleDepth::k16 && !wav.dither) wav = {};
  if (env.work_dir.Persist(mix, kept, wav, &clipped, &error)) {
    reason += "; the mix is kept as " + kept;
    result.files.push_back({kept, clipped});
  } else {
    reason += "; the mix could not be kept as " + kept + (error.empty() ? "" : ": " + error);
  }
}

// "Created" or "Failed to create" on the screen; in the log with the time
// it took.
void WriteClosingLines(const DeliveryResult& result, const std::string& reason, std::time_t start_time,
                       RenderEnv& env) {
  const std::string closing = result.delivered ? "\nCreated\n" + result.output + "\n..hopefully"
                                               : "\nFailed to create\n" + result.output + "\n" + reason;
  if (result.delivered) {
    env.screen.WriteAlways(closing);
  } else {
    env.screen.Error(closing, "Failed to create " + result.output + ": " + reason);
  }
  env.screen.Flush();
  const std::time_t end = env.clock.Now();
  // The elapsed time in the default floating-point form, whatever the log's
  // own formatting state.
  std::ostringstream elapsed;
  elapsed << std::difftime(end, start_time);
  env.log << closing << "\n"
          << "Finished on " << CalendarText(end) << "\n"
          << "Operations took " << elapsed.str() << " seconds";
  env.log.flush();
}

}  // namespace

DeliveryResult DeliverOutput(DeliveryRequest& request, RenderEnv& env,
                             const BeforeClosing& before_closing) {
  DeliveryResult result;
  OutputClaims own_claims;
  OutputClaims& claims = request.claims != nullptr ? *request.claims : own_claims;
  const OutputPlace place{request.output_base, request.output_folder, request.exact_output};
  // Named for the minute the mix was done, before any answer to the menu;
  // a name given whole has no minute in it.
  const std::time_t named_at = place.file.empty() ? env.clock.Now() : 0;
  request.output_base = MixName(place, named_at, "");
  env.screen.ClearScreen();
  int format = request.output_format;
  // A quiet run asks nothing: it takes the menu's default.
  if (format == kFormatAsk) format = env.screen.quiet() ? kDefaultFormat : AskOutputFormat(env.screen, env.input);
  result.format = format;

  const std::string mix = MixFile(request.program_dir);
  if (request.mix_made) result.mix_samples = SamplesIn(mix, env);
  const OutputFormat* row = FindOutputFormat(format);
  std::string reason;
  if (row == nullptr) {
    reason = "unknown output format " + std::to_string(format);
  } else if (!request.mix_made) {
    request.output_base = MixName(place, named_at, row->extension);
    reason = "the mix " + mix + " was not made";
  } else {
    // Claimed, so no other output of the run or its batch has the name.
    const std::string wanted = MixName(place, named_at, row->extension);
    request.output_base = claims.Claim(wanted, request.no_clobber);
    const OnNameTaken on_taken =
        WithTags(NameRule(claims, wanted, request.no_clobber, &request.output_base), request.tags, *row);
    result.delivered = WriteOutput(*row, mix, request, on_taken, env, result, &reason);
    // Named at once: any later step may be where a signal stops the run.
    if (result.delivered && request.placed != nullptr) request.placed->push_back(request.output_base);
  }

  if (result.delivered) {
    const CommandResult removed = env.runner.Run(DeleteCommand(mix));
    // Only the run's own memory is at stake; the output is whole.
    if (!removed.ok) env.log << "The mix " << mix << " could not be removed: " << removed.error << "\n";
    RemoveKeptMixes(request.program_dir, claims, env.log);
  } else if (request.mix_made) {
    KeepMix(mix, request.program_dir, request.encoding, claims, env, result, reason);
    if (request.placed != nullptr && !result.files.empty()) request.placed->push_back(result.files.back().path);
  }
  result.output = request.output_base;
  if (!result.delivered) result.failure = reason;
  if (before_closing) before_closing(result);
  WriteClosingLines(result, reason, request.start_time, env);
  return result;
}

}  // namespace tamboro
