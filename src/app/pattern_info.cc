/*
 * Builds a description of a pattern as one JSON object, then writes it out as indented JSON or as
 * lines of text. Describe gathers everything first: each drum's hits and samples, what a kit plays
 * for them, the output's length, the rendered mix's loudness and an estimated tempo. The text
 * writers only read back keys Describe set, and use contains() and is_null() to choose their
 * lines. A key renamed or dropped on one side must be changed on the other. Probe and lookup
 * failures are stored as "problem" strings, so the description is still produced.
 */
#include "app/pattern_info.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "audio/audio_probe.h"
#include "kit/drum_role.h"
#include "kit/kit_playback.h"
#include "kit/kit_type.h"
#include "pattern/pattern.h"
#include "pattern/tempo_estimate.h"
#include "platform/path_text.h"
#include "platform/sample_path.h"
#include "render/beat_placement.h"
#include "render/canvas_length.h"
#include "render/mix_length.h"
#include "render/loudness_text.h"
#include "render/render_pattern.h"
#include "render/secondary_window.h"
#include "render/working_files.h"
#include "settings/settings.h"

namespace tamboro {
namespace {

using nlohmann::json;

// When the path cannot be found, the path tried is still recorded next to the problem. When
// probing fails, no format, rate or channels keys are written, which is why SampleLine checks
// "problem" first.
json Sample(const std::string& name, const std::string& program_dir) {
  json sample = {{"name", SampleNameText(name)}};
  std::string path, problem;
  if (!SamplePath(program_dir, name, &path, &problem)) {
    sample["path"] = path;
    sample["problem"] = problem;
    return sample;
  }
  sample["path"] = path;
  AudioFileInfo info;
  if (!ProbeAudioFile(path, &info, &problem)) {
    sample["problem"] = problem;
    return sample;
  }
  sample["format"] = info.format;
  sample["rate"] = info.rate;
  sample["channels"] = info.channels;
  sample["seconds"] = info.seconds();
  return sample;
}

// What plays a sample slot with a kit: the instrument, the roles, the
// layers the velocity picks, and why; or the drum's own sample, and why.
json KitVoice(const KitPlayback& kit, int slot) {
  // An empty slot means the kit covers nothing for this sample; the drum then keeps its own file.
  const std::optional<SlotVoice>& voice = kit.mapping.slots[slot];
  if (!voice) return {{"own_sample", true}};
  const KitInstrument& instrument = kit.kit->instruments[voice->instrument];
  // "number" counts instruments from 1 for display, while voice->instrument indexes from 0.
  json plays = {{"instrument", instrument.name}, {"number", voice->instrument + 1},
                {"why", MatchReasonText(voice->reason)}};
  // A role of 0 is written as null, meaning the slot has no role.
  plays["role"] = voice->role != 0 ? json(RoleName(voice->role)) : json(nullptr);
  const std::optional<int> own_role = kit.mapping.instrument_roles[voice->instrument];
  plays["instrument_role"] = own_role ? json(RoleName(*own_role)) : json(nullptr);
  json layers = json::array();
  // The velocity picks which layers answer, and only their file names are kept for display.
  const LayerChoice choice(instrument, kit.velocity, 0);
  for (int layer : choice.answering()) {
    layers.push_back(FileNameOf(instrument.layers[layer].sample));
  }
  plays["layers"] = layers;
  return plays;
}

json Optional(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

// The mix's loudness, the gain a level option gave it, or why it is not known.
void MixLoudness(const RenderOutcome& mix, json& info) {
  // The reason shown is the render's failure if there is one, else its last warning, else a fixed
  // phrase.
  if (!mix.loudness) {
    info["loudness"] = nullptr;
    info["loudness_problem"] = !mix.failure.empty()     ? mix.failure
                               : !mix.warnings.empty() ? mix.warnings.back()
                                                       : std::string("the mix could not be measured");
    return;
  }
  const Loudness& loudness = *mix.loudness;
  info["loudness"] = {{"integrated_lufs", Optional(loudness.integrated_lufs)},
                      {"range_lu", loudness.range_lu},
                      {"true_peak_dbtp", Optional(loudness.true_peak_dbtp)}};
  // mix_gain_db is written only when a level option scaled the mix; LoudnessLine keys its note on
  // that.
  if (mix.scale_db) info["mix_gain_db"] = *mix.scale_db;
}

std::optional<double> OptionalNumber(const json& value) {
  return value.is_null() ? std::nullopt : std::optional<double>(value.get<double>());
}

// Rebuilds a Loudness from the JSON so the text and JSON forms print the same numbers. A gain of
// -3.5 adds " (after a gain of -3.50 dB)".
std::string LoudnessLine(const json& info) {
  if (info["loudness"].is_null()) return "Loudness: unknown: " + info["loudness_problem"].get<std::string>() + "\n";
  const json& measured = info["loudness"];
  Loudness loudness;
  loudness.integrated_lufs = OptionalNumber(measured["integrated_lufs"]);
  loudness.range_lu = measured["range_lu"].get<double>();
  loudness.true_peak_dbtp = OptionalNumber(measured["true_peak_dbtp"]);
  std::string line = "Loudness: " + LoudnessText(loudness);
  if (info.contains("mix_gain_db")) {
    char gain[48];
    std::snprintf(gain, sizeof gain, " (after a gain of %+.2f dB)", info["mix_gain_db"].get<double>());
    line += gain;
  }
  return line + "\n";
}

json Windows(const std::vector<WindowSpan>& spans) {
  json windows = json::array();
  for (const WindowSpan& w : spans) windows.push_back({{"from_ms", w.from_ms}, {"to_ms", w.to_ms}});
  return windows;
}

// The output's length as --length and the rest shape a mix `made` seconds
// long: exact, or the most it can be where it ends at its last sound
// (and, with --tail keep, the least).
void ShapedLength(const LengthShape& shape, double made, bool reverse, const PatternHeader& header,
                  const PatternBody& body, std::optional<double> bpm, json& info) {
  // With --align in reverse mode, the shift applied to reverse mode's sound is taken off the
  // template length.
  if (shape.align && reverse) made -= kReverseShiftSeconds;
  double most = made;
  std::optional<double> performance;
  // The performance length is needed only for a length or repeats. A null result means bars
  // without a tempo: the problem is recorded and no output_seconds is written, so Text prints
  // "length unknown".
  if (shape.length || shape.repeat > 1) {
    performance = PerformanceSeconds(shape, bpm, LastOnsetMs(header, body));
    if (!performance) {
      info["output_problem"] = "its bars need a tempo: give --bpm";
      return;
    }
    // Each extra repeat adds one performance: a 10 s mix with 4 s performances and --repeat 3 may
    // run to 10 + 2*4 = 18 s.
    most += (shape.repeat - 1) * *performance;
  }
  // The asked length covers every repeat: 4 s performances and --repeat 3 give 12 s. This is exact
  // unless the tail is kept and sound runs past it. In the 18 s example above, --tail keep gives
  // 12 s at least and 18 s at most.
  if (shape.length) {
    const double length = shape.repeat * *performance;
    if (shape.tail != Tail::kKeep || most <= length) {
      info["output_seconds"] = length;
      return;
    }
    info["output_seconds_least"] = length;
  }
  info["output_seconds"] = most;
  // Only the kept-tail case and --trim reach here with an end at the last sound; Text then prints
  // a range or "at most".
  if (shape.length || shape.trim) info["output_to_last_sound"] = true;
}

// Collects every fact into one JSON object; both output forms are written from it alone.
json Describe(const PatternHeader& header, const PatternBody& body, const Settings& settings,
              const InfoRequest& request) {
  json info;
  info["pattern"] = request.pattern_path;
  info["program_folder"] = request.program_dir;
  if (!request.home_from.empty()) info["program_folder_from"] = request.home_from;
  info["layout"] = header.new_layout ? "new" : "old";
  info["drums"] = header.drum_count;
  // The old layout has one kit chosen by the settings, so the kit name is only written for it.
  if (!header.new_layout) info["kit"] = KitName(KitOrDefault(settings.kit_type));
  if (request.kit != nullptr) {
    const DrumKit& kit = *request.kit->kit;
    info["drum_kit"] = {{"name", kit.name},
                        {"path", kit.path},
                        {"format", kit.format == KitFormat::kSfz ? "SFZ" : "Hydrogen"},
                        {"velocity", request.kit->velocity},
                        {"unmatched", request.kit->mapping.unmatched}};
  }
  json drums = json::array();
  for (int drum = 1; drum <= header.drum_count; ++drum) {
    json d = {{"drum", drum}};
    // The primary sample's slot; only the new layout also has a secondary slot per drum.
    const int slot = SampleSlot(header.new_layout, drum, false);
    if (body.sample_present[slot]) {
      d["sample"] = Sample(body.samples[slot], request.program_dir);
      if (request.kit) d["sample"]["plays"] = KitVoice(*request.kit, slot);
    }
    if (header.new_layout) {
      const int secondary = SampleSlot(true, drum, true);
      if (body.sample_present[secondary]) {
        d["secondary_sample"] = Sample(body.samples[secondary], request.program_dir);
        if (request.kit) d["secondary_sample"]["plays"] = KitVoice(*request.kit, secondary);
      }
    }
    // Hits are searched for their earliest and latest time, so their order is not relied on.
    const std::vector<uint32_t>& hits = HitsOf(body, drum);
    d["hits"] = hits.size();
    if (!hits.empty()) {
      d["first_hit_ms"] = *std::min_element(hits.begin(), hits.end());
      d["last_hit_ms"] = *std::max_element(hits.begin(), hits.end());
    }
    // A secondaries drum's times make the windows of its half, whether or
    // not its hits are heard.
    if (IsSecondariesDrum(drum)) {
      const std::vector<WindowSpan> windows = SecondaryWindowsFor(header, body, drum);
      if (!windows.empty()) d["secondary_windows"] = Windows(windows);
    }
    drums.push_back(d);
  }
  info["drum_list"] = drums;

  AudioFileInfo canvas;
  std::string problem;
  if (ProbeAudioFile(TemplateFile(request.program_dir), &canvas, &problem)) {
    // Made length = the template's seconds times the number of template copies the pattern needs.
    const double made = canvas.seconds() * static_cast<double>(CanvasTemplateCopies(body, settings));
    // With no length options asked, the made length is the answer as it is.
    if (request.length == nullptr || !request.length->asked()) {
      info["output_seconds"] = made;
    } else {
      ShapedLength(*request.length, made, settings.reverse != 0, header, body, request.tempo_bpm, info);
    }
  } else {
    info["output_problem"] = "the template " + TemplateFile(request.program_dir) + ": " + problem;
  }
  // Loudness appears only when a mix was rendered, and the text form prints it only then.
  if (request.mix != nullptr) MixLoudness(*request.mix, info);
  // The tempo is estimated from the pattern's onsets; null when it cannot be.
  const std::optional<double> bpm = EstimateTempo(PatternOnsets(header, body));
  if (bpm) {
    info["tempo_bpm"] = *bpm;
  } else {
    info["tempo_bpm"] = nullptr;
  }
  return info;
}

std::string Number(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "plays "Pearl Kick" (instrument 1, a kick, by role): Kick-Hard.wav".
std::string PlaysLine(const json& plays) {
  // A kit slot with nothing mapped prints one fixed line.
  if (plays.contains("own_sample")) return "      plays its own sample: the kit has nothing for it\n";
  std::string line = "      plays \"" + plays["instrument"].get<std::string>() + "\" (instrument " +
                     std::to_string(plays["number"].get<int>());
  if (!plays["instrument_role"].is_null()) line += ", " + plays["instrument_role"].get<std::string>();
  line += ", by " + plays["why"].get<std::string>();
  // The role is added as "for a ..." only when the match was not by role, where the reason already
  // says it.
  if (!plays["role"].is_null() && plays["why"] != "role") line += " for a " + plays["role"].get<std::string>();
  line += ")";
  std::string layers;
  // The first layer follows ": " and later ones follow ", "; with no layers, nothing is added.
  for (const json& layer : plays["layers"]) layers += (layers.empty() ? ": " : ", ") + layer.get<std::string>();
  return line + layers + "\n";
}

std::string SampleLine(const char* what, const json& s) {
  std::string line = std::string("  ") + what + ": " + s["name"].get<std::string>() + "\n";
  if (s.contains("plays")) {
    line += PlaysLine(s["plays"]);
    // With a kit the sample's own file matters only where it keeps playing.
    if (!s["plays"].contains("own_sample")) return line;
  }
  line += "      ";
  // A sample that cannot be used shows the path tried, so the user can see where it was looked
  // for.
  if (s.contains("problem")) {
    return line + "cannot be used (tried " + s["path"].get<std::string>() + "): " + s["problem"].get<std::string>() + "\n";
  }
  return line + s["path"].get<std::string>() + ": " + s["format"].get<std::string>() + ", " +
         std::to_string(s["rate"].get<int>()) + " Hz, " + std::to_string(s["channels"].get<int>()) +
         (s["channels"].get<int>() == 1 ? " channel, " : " channels, ") + Number(s["seconds"].get<double>(), "%.3f") + " s\n";
}

std::string Text(const json& info) {
  std::string text = "Pattern: " + info["pattern"].get<std::string>() + "\n";
  text += "Layout: " + info["layout"].get<std::string>() + " (" + std::to_string(info["drums"].get<int>()) + " drums)";
  if (info.contains("kit")) text += ", kit " + info["kit"].get<std::string>();
  text += "\nHome folder: " + info["program_folder"].get<std::string>();
  if (info.contains("program_folder_from")) text += " (from " + info["program_folder_from"].get<std::string>() + ")";
  text += "\n";
  if (info.contains("drum_kit")) {
    const json& kit = info["drum_kit"];
    text += "Drum kit: " + kit["name"].get<std::string>() + " (" + kit["format"].get<std::string>() + ", " +
            kit["path"].get<std::string>() + "), velocity " + Number(kit["velocity"].get<double>(), "%g") + "\n";
  }
  for (const json& d : info["drum_list"]) {
    text += "Drum " + std::to_string(d["drum"].get<int>()) + ": " + std::to_string(d["hits"].get<size_t>()) + " hit(s)";
    if (d.contains("first_hit_ms")) {
      text += ", first at " + std::to_string(d["first_hit_ms"].get<uint32_t>()) + " ms, last at " +
              std::to_string(d["last_hit_ms"].get<uint32_t>()) + " ms";
    }
    text += "\n";
    if (d.contains("sample")) text += SampleLine("sample", d["sample"]);
    if (d.contains("secondary_sample")) text += SampleLine("secondary sample", d["secondary_sample"]);
    if (d.contains("secondary_windows")) {
      text += "  secondary windows for its half:";
      for (const json& w : d["secondary_windows"]) {
        text += " " + std::to_string(w["from_ms"].get<uint32_t>()) + "-" + std::to_string(w["to_ms"].get<uint32_t>()) + " ms";
      }
      text += "\n";
    }
  }
  // The kept-tail case shows a range from least to most; trim alone shows "at most".
  if (info.contains("output_to_last_sound")) {
    const std::string most = Number(info["output_seconds"].get<double>(), "%.1f");
    text += info.contains("output_seconds_least")
                ? "Output: " + Number(info["output_seconds_least"].get<double>(), "%.1f") + " to " + most + " s"
                : "Output: at most " + most + " s";
    text += " (to the end of its last sound)\n";
  } else if (info.contains("output_seconds")) {
    text += "Output: " + Number(info["output_seconds"].get<double>(), "%.1f") + " s\n";
  } else {
    text += "Output: length unknown: " + info["output_problem"].get<std::string>() + "\n";
  }
  if (info.contains("loudness")) text += LoudnessLine(info);
  // The note that the estimate may be half or double stays with every estimated tempo.
  text += info["tempo_bpm"].is_null() ? std::string("Tempo: too few hits to estimate\n")
                                      : "Tempo: about " + Number(info["tempo_bpm"].get<double>(), "%.1f") +
                                            " BPM (estimated; it may be half or double)\n";
  return text;
}

}  // namespace

std::string DescribePattern(const PatternHeader& header, const PatternBody& body,
                            const Settings& settings, const InfoRequest& request) {
  // The same description feeds both forms, so the JSON and the text never disagree.
  const json info = Describe(header, body, settings, request);
  // A path in no encoding at all still gives JSON a reader takes.
  return request.json ? info.dump(2, ' ', false, json::error_handler_t::replace) + "\n" : Text(info);
}

}  // namespace tamboro
