#pragma once
// The renderer: canvas and samples, beat placement, panning, mixdown,
// cleanup, then output delivery. Every file or audio step is one Command
// handed to the CommandRunner, and every result is looked at.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/sample_encoding.h"
#include "kit/kit_playback.h"
#include "output/audio_tags.h"
#include "output/encode_mp3.h"
#include "pattern/pattern.h"
#include "audio/loudness.h"
#include "render/deliver.h"
#include "render/mix_length.h"
#include "render/mix_level.h"
#include "render/output_claims.h"
#include "render/render_env.h"
#include "settings/settings.h"

namespace tamboro {

// What the command line asks of a render beyond the original forms.
struct RenderOptions {
  bool stems = false;         // one file per drum with hits, beside the mix
  std::string output_folder;  // when set, where the outputs go (ends in '/')
  std::string output_file;    // when set, the output's whole name
  bool normalize = false;     // scale the mix so its peak lands at -1 dBFS
  std::optional<double> gain_db;  // or scale it by this much
  bool no_clobber = false;    // -n: an existing file keeps its name; the output takes the next
  OutputClaims* claims = nullptr;  // the names the run (or its batch) has given; null: none yet
  // The files this run has put in place so far, in order, as each is: what
  // an interruption must still name. Null: not kept.
  std::vector<std::string>* placed = nullptr;
  // When set, a kit's instruments play the samples it maps (outlives the render).
  const KitPlayback* kit = nullptr;
  Mp3Quality mp3;  // how an MP3 (the mix, its stems) is coded
  // Rate, depth, dither, Ogg quality.
  int rate = kDefaultSampleRate;  // the render's, from the canvas and samples to the output
  FileEncoding encoding;          // how the output, its stems and a kept mix hold their samples
  // Length: --length, --tail, --trim, --repeat, --align (shape_mix.h).
  std::optional<double> tempo_bpm;  // the tempo given by --bpm, else estimated from the hits; none when neither
  LengthShape length;
  // Loudness: one gain to an integrated loudness under a true-peak ceiling.
  std::optional<double> loudness_lufs;               // --loudness: the target
  double true_peak_ceiling_db = kDefaultTruePeakDb;  // --true-peak
  bool measure_only = false;  // the mix made in memory and measured; nothing delivered (--info)
  // Tags: what the delivered files say of themselves.
  std::optional<AudioTags> tags;  // the mix's (a stem's title adds its drum); none: no tags, the default
};

// A loaded pattern and the run's settings, as the renderer takes them.
struct RenderJob {
  std::string program_dir;   // used as given; ends in '/'
  PatternHeader header;      // layout, drum count, start time
  PatternBody body;          // samples, secondaries flags, hits
  Settings settings;         // stereo, balances, reverse, reverb, output format
  std::string output_base;   // the pattern path without ".ktb"; grows by suffix and extension
  RenderOptions options;
};

struct [[nodiscard]] RenderOutcome {
  bool mixed = false;              // the mix was made
  bool delivered = false;          // the output was written completely
  std::string output;              // its path, or the name it would have had
  std::string failure;             // when not delivered: why
  int stems_failed = 0;            // stems asked for and not made
  std::vector<WrittenFile> files;  // the output (or the mix kept instead), then any stems
  int64_t mix_samples = 0;         // samples in the mix, for the share clipped
  int hits_meant = 0;              // hits that should sound
  int hits_placed = 0;             // of those, the ones placed
  std::vector<std::string> warnings;  // what the run went on after, in order
  std::optional<double> scale_db;     // how the mix was scaled, if it was
  // Loudness: the mix as delivered, measured when its level was set or when
  // it was only measured.
  std::optional<Loudness> loudness;
};

// Ends, after the closing lines, with a summary of what was left out or
// went wrong, when anything was. With `measure_only`, ends after the mix's
// level: the outcome holds its loudness (or the failure), and nothing is
// delivered, claimed or written.
RenderOutcome RenderPattern(RenderJob& job, RenderEnv& env);

}  // namespace tamboro
