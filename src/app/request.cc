#include "app/request.h"

#include <algorithm>
#include <ostream>

#include "app/options.h"
#include "render/output_names.h"
#include "settings/output_format.h"
#include "settings/read_config_file.h"
#include "settings/settings.h"

namespace tamboro {
bool AreSeveralPatterns(const std::vector<std::string>& args) {
  return args.size() >= 2 &&
         std::all_of(args.begin(), args.end(), [](const std::string& arg) { return IsPatternName(arg); });
}

std::optional<Request> BuildRequest(const ParsedArguments& parsed, const std::string& home_dir,
                                    const std::string& home_from, const std::string& program_name,
                                    std::string* error) {
  const Options& o = parsed.options;
  Request request;
  request.action = o.info ? Action::kDescribe : o.midi_only ? Action::kMidiOnly : Action::kConvert;
  request.args = parsed.rest;
  if (AreSeveralPatterns(parsed.rest)) request.patterns = parsed.rest;
  request.program_name = program_name;
  request.home_dir = home_dir;
  request.home_from = home_from;
  request.config_given = !o.config.empty();
  request.config_path = request.config_given ? o.config : home_dir + kConfigFileName;
  request.overrides = {o.format, o.format_text, o.stereo, o.reverse, o.reverb};
  request.output = o.output;
  request.render.stems = o.stems;
  request.render.normalize = o.normalize;
  request.render.gain_db = o.gain_db;
  request.render.no_clobber = o.no_clobber;
  request.render.mp3 = {o.mp3_quality, o.mp3_bitrate};
  request.midi = {o.midi, o.bpm};
  request.json = o.json;
  request.plot = o.plot;
  request.quiet = o.quiet;
  request.jobs = o.jobs;
  request.kit.spec = o.kit;
  for (const auto& [drum, instrument] : o.kit_map) request.kit.by_hand.push_back({drum, instrument});
  request.kit.velocity = o.velocity.value_or(kDefaultVelocity);
  // Tags: any of their options asks for them.
  if (o.tags || o.title || o.artist || o.comment) request.tags = TagRequest{o.title, o.artist, o.comment};
  // The original form's format after the pattern and --format would be two
  // answers to one question.
  if (o.format && !request.several() && parsed.rest.size() >= 2) {
    *error = "option --format " + o.format_text + " and the format \"" + parsed.rest[1] +
             "\" after the pattern cannot go together: choose one";
    return std::nullopt;
  }
  return request;
}

void ApplySettingOverrides(const Request& request, Settings& settings, std::ostream& log) {
  const SettingOverrides& o = request.overrides;
  if (o.format) {
    settings.output_format = *o.format;
    log << FormatLogLine(*o.format) << " (--format " << o.format_text << ")\n";
  }
  if (o.stereo) {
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
  log << std::flush;
}

}  // namespace tamboro
