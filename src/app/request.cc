/*
 * Turns parsed options into a Request, then later lays its overrides over the configuration's
 * settings with a log line for each. BuildRequest copies the options field by field. It fills
 * defaults for the unset rate, depth, velocity, true-peak ceiling and Vorbis quality, and works
 * out the encoding's depth and dither. It rejects --format given together with a format after a
 * single pattern. ApplySettingOverrides runs once the configuration is read and touches only the
 * settings the command line set.
 */
#include "app/request.h"

#include <algorithm>
#include <ostream>

#include "app/options.h"
#include "render/output_names.h"
#include "settings/output_format.h"
#include "settings/read_config_file.h"
#include "settings/settings.h"

namespace tamboro {
// A lone argument never counts, so one pattern keeps the original form: {"a.ktb", "b.ktb"} is
// several, {"a.ktb", "2"} is not.
bool AreSeveralPatterns(const std::vector<std::string>& args) {
  return args.size() >= 2 &&
         std::all_of(args.begin(), args.end(), [](const std::string& arg) { return IsPatternName(arg); });
}

std::optional<Request> BuildRequest(const ParsedArguments& parsed, const std::string& home_dir,
                                    const std::string& home_from, const std::string& program_name,
                                    std::string* error) {
  const Options& o = parsed.options;
  Request request;
  // --info wins over --midi-only when both are given.
  request.action = o.info ? Action::kDescribe : o.midi_only ? Action::kMidiOnly : Action::kConvert;
  request.args = parsed.rest;
  // args is kept in every case; patterns is filled only for a batch.
  if (AreSeveralPatterns(parsed.rest)) request.patterns = parsed.rest;
  request.program_name = program_name;
  request.home_dir = home_dir;
  request.home_from = home_from;
  request.config_given = !o.config.empty();
  // The default path is the home folder joined directly with the file name, relying on home_dir
  // ending in '/'.
  request.config_path = request.config_given ? o.config : home_dir + kConfigFileName;
  request.overrides = {o.format, o.format_text, o.stereo, o.reverse, o.reverb};
  request.output = o.output;
  request.render.stems = o.stems;
  request.render.normalize = o.normalize;
  request.render.gain_db = o.gain_db;
  request.render.no_clobber = o.no_clobber;
  request.render.mp3 = {o.mp3_quality, o.mp3_bitrate};
  // Length: the tempo of its bars is the run's, set where the job is made.
  request.render.length = {o.length, o.tail.value_or(Tail::kCut), o.trim, o.repeat, o.align};
  // Loudness: the target and its ceiling.
  request.render.loudness_lufs = o.loudness_lufs;
  request.render.true_peak_ceiling_db = o.true_peak_db.value_or(kDefaultTruePeakDb);
  request.midi = {o.midi, o.bpm};
  request.json = o.json;
  request.plot = o.plot;
  request.quiet = o.quiet;
  request.jobs = o.jobs;
  request.kit.spec = o.kit;
  for (const auto& [drum, instrument] : o.kit_map) request.kit.by_hand.push_back({drum, instrument});
  request.kit.velocity = o.velocity.value_or(kDefaultVelocity);
  request.rate = o.rate;
  request.bits = o.bits;
  // render.rate always has a value; request.rate records only whether --rate was given, for the
  // log.
  request.render.rate = o.rate.value_or(kDefaultSampleRate);
  // Asked for a rate or a depth, the mix is kept at full depth to the end;
  // an explicit 16 bits is dithered.
  request.render.encoding.depth = o.bits.value_or(SampleDepth::k16);
  // For example, --rate 48000 alone gives full depth at 16 bits with no dither; the default 16
  // bits without --bits is never dithered.
  request.render.encoding.full_depth = o.rate.has_value() || o.bits.has_value();
  request.render.encoding.dither = o.bits == SampleDepth::k16 && !o.no_dither;
  request.render.encoding.vorbis_quality = o.ogg_quality.value_or(kDefaultVorbisQuality);
  // Tags: any of their options asks for them.
  if (o.tags || o.title || o.artist || o.comment) request.tags = TagRequest{o.title, o.artist, o.comment};
  // The original form's format after the pattern and --format would be two
  // answers to one question.
  if (o.format && !request.several() && parsed.rest.size() >= 2) {
    *error = "option --format " + o.format_text + " and the format \"" + parsed.rest[1] +
             "\" after the pattern cannot go together: choose one";
    // Reached for "--format 2 song.ktb 3"; "--format 2 a.ktb b.ktb" passes because those arguments
    // are several patterns.
    return std::nullopt;
  }
  return request;
}

void ApplySettingOverrides(const Request& request, Settings& settings, std::ostream& log) {
  const SettingOverrides& o = request.overrides;
  // Each override applies only when set; otherwise the configuration's value stays as read.
  if (o.format) {
    settings.output_format = *o.format;
    log << FormatLogLine(*o.format) << " (--format " << o.format_text << ")\n";
  }
  if (o.stereo) {
    // The settings hold these switches as 1 or 0.
    settings.stereo = *o.stereo ? 1 : 0;
    log << (*o.stereo ? "Stereo Enabled (--stereo)" : "Stereo Disabled (--mono)") << "\n";
  }
  if (o.reverse) {
    settings.reverse = *o.reverse ? 1 : 0;
    log << (*o.reverse ? "Reverse Enabled (--reverse)" : "Reverse Disabled (--no-reverse)") << "\n";
  }
  if (o.reverb) {
    settings.reverb = *o.reverb ? 1 : 0;
    log << (*o.reverb ? "Reverb Enabled (--reverb)" : "Reverb Disabled (--no-reverb)") << "\n";
  }
  const FileEncoding& encoding = request.render.encoding;
  // The default rate is never logged, only a rate given with --rate.
  if (request.rate) log << "Rate " << *request.rate << " Hz (--rate " << *request.rate << ")\n";
  if (request.bits) {
    // "Depth 16-bit, no dither (--bits 16 --no-dither)", "Depth 24-bit (--bits 24)"
    const SampleDepth depth = *request.bits;
    const bool sixteen = depth == SampleDepth::k16;
    // The dither clause appears only for 16 bits; any depth other than 16 or 24 is written back as
    // "32f".
    log << "Depth " << DepthText(depth) << (!sixteen ? "" : encoding.dither ? ", TPDF dither" : ", no dither")
        << " (--bits " << (sixteen ? "16" : depth == SampleDepth::k24 ? "24" : "32f")
        << (sixteen && !encoding.dither ? " --no-dither" : "") << ")\n";
  }
  // Logged only when the quality differs from the default, so giving the default value explicitly
  // logs nothing.
  if (encoding.vorbis_quality != kDefaultVorbisQuality) {
    log << "Ogg Vorbis quality " << encoding.vorbis_quality << " (--ogg-quality " << encoding.vorbis_quality << ")\n";
  }
  // Flushed so these lines reach the log before the run's later steps write theirs.
  log << std::flush;
}

}  // namespace tamboro
