#include "render/stems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "audio/work_dir.h"
#include "console/screen.h"
#include "output/mp3_encoder.h"
#include "pattern/drums.h"
#include "pattern/sample_title.h"
#include "pattern/steering.h"
#include "render/command_runner.h"
#include "render/mixdown.h"
#include "render/output_names.h"
#include "render/render_pattern.h"
#include "render/status.h"
#include "render/tagged_output.h"
#include "settings/output_format.h"
#include "render/working_files.h"

namespace tamboro {
namespace {

void Remove(RenderEnv& env, const std::string& path) {
  const CommandResult removed = env.runner.Run(DeleteCommand(path));
  // Scratch left in memory costs nothing the user sees; say so in the log.
  if (!removed.ok) LogLine(env.log, "Could not remove " + path + ": " + removed.error);
}

// The track at the mix volume, and at the mix's level when --normalize or
// --gain scaled it, into `to`, as one step.
// `to` a file on disk: replaced, or kept as on_taken says.
// A stem on disk holds its samples as the mix's output does.
CommandResult ScaleInto(RenderEnv& env, const std::string& track, const std::string& to,
                        std::optional<double> scale_db, const FileEncoding& encoding = {},
                        const OnNameTaken& on_taken = {}) {
  Command command = !scale_db ? VolumeCommand(track, to, kMixVolume, ".60")  // as the mixdown writes it
                              : VolumeCommand(track, to, kMixVolume * std::pow(10.0, *scale_db / 20));
  std::get<SoundRun>(command.operation).on_taken = on_taken;
  if (encoding != FileEncoding{}) SetOutputEncoding(command, encoding);
  return env.runner.Run(command);
}

}  // namespace

StemsMade DeliverStems(const RenderJob& job, RenderEnv& env, const std::string& output, int format,
                       std::optional<double> scale_db, OutputClaims& claims) {
  StemsMade made;
  const std::string& dir = job.program_dir;
  const OutputFormat* row = FindOutputFormat(format);
  if (row == nullptr) return made;  // delivery said why there is no output
  const int drums = std::clamp(job.header.drum_count, 0, kMaxDrums);
  for (int drum = 1; drum <= drums; ++drum) {
    const std::string track = TrackWavFile(dir, drum - 1);
    // A drum without hits has no stem, nor a secondaries drum, which only
    // steers the others; one left out of the mix was said.
    if (HitsOf(job.body, drum).empty() || SteersSecondaries(job.header, job.body, drum) ||
        !env.work_dir.Exists(track)) {
      if (env.work_dir.Exists(track)) Remove(env, track);
      continue;
    }
    const int slot = SampleSlot(job.header.new_layout, drum, false);
    // A kit's instrument names the stem: that is what it sounds.
    const KitInstrument* instrument = job.options.kit ? job.options.kit->InstrumentOf(slot) : nullptr;
    const std::string wanted =
        instrument && !instrument->name.empty()
            ? TitledStemName(output, drum, instrument->name, row->extension)
            : StemName(output, drum, job.body.samples[slot], row->extension);
    std::string name = claims.Claim(wanted, job.options.no_clobber);
    std::optional<AudioTags> tags = job.options.tags;
    if (tags) {
      tags->title += std::string(kStemTitleSeparator) +
                     (instrument && !instrument->name.empty() ? instrument->name : SampleTitle(job.body.samples[slot]));
    }
    const OnNameTaken on_taken = WithTags(NameRule(claims, wanted, job.options.no_clobber, &name), tags, *row);
    std::string failure;
    int64_t clipped = 0;
    if (row->route == OutputRoute::kMp3Encoder) {
      const std::string wav = StemFile(dir, drum - 1);
      const CommandResult scaled = ScaleInto(env, track, wav, scale_db);
      if (!scaled.ok) {
        failure = scaled.error;
      } else {
        env.screen.Flush();  // the encoder prints on its own
        const Mp3Result encoded = env.encoder.Encode(wav, name, job.settings.stereo, on_taken);
        if (encoded.code != 0) failure = encoded.reason.empty() ? "the MP3 encoder failed" : encoded.reason;
        // Named at once: removing the WAV may be where a signal stops the run.
        if (encoded.code == 0 && job.options.placed != nullptr) job.options.placed->push_back(name);
        clipped = encoded.clipped;
        Remove(env, wav);
      }
    } else {
      const CommandResult written = ScaleInto(env, track, name, scale_db, job.options.encoding, on_taken);
      if (!written.ok) failure = written.error;
      if (written.ok && job.options.placed != nullptr) job.options.placed->push_back(name);
      clipped = written.clipped;
    }
    if (failure.empty()) {
      made.files.push_back({name, clipped});
    } else {
      ++made.failed;
      Warn(env, "Drum " + std::to_string(drum) + ": its stem " + name + " could not be made: " + failure);
    }
    Remove(env, track);
  }
  return made;
}

void WriteStemLines(const std::vector<WrittenFile>& stems, RenderEnv& env) {
  if (stems.empty()) return;
  std::string lines = "\n\nStems:";
  for (const WrittenFile& stem : stems) lines += "\n" + stem.path;
  env.screen.WriteAlways(lines);
  env.screen.Flush();
  env.log << lines;
  env.log.flush();
}

}  // namespace tamboro
