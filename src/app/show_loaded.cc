/*
 * Turns what the loader and the configuration reader return into console notes, log text and the
 * run's settings. Each console note is written after the status area is cleared, and each log
 * block is flushed. ApplySettings also merges the argument overrides and the kit choice into a
 * copy of the configuration's settings.
 */
#include "app/show_loaded.h"

#include <ostream>

#include "console/screen.h"
#include "console/version.h"
#include "kit/kit_type.h"

namespace tamboro {

void LogHeader(const HeaderResult& header, std::ostream& log) {
  log << "TAMBORO v" << kVersionText << "\n" << header.log << std::flush;
}

void ShowBody(const BodyResult& body, Screen& screen, std::ostream& log) {
  log << body.log << std::flush;
  for (const std::string& note : body.notes) {
    screen.ClearStatusArea();
    screen.Write(note);
  }
}

Settings ApplySettings(const ConfigResult& config, const Overrides& overrides, bool new_layout, Screen& screen,
                       std::ostream& log) {
  // The kit is chosen before any notes are shown, because a kit-map note is replaced by the
  // choice's own note.
  const KitChoice kit = ChooseKit(new_layout, config.kit_map, overrides.drum_type);
  for (const ConfigNote& note : config.notes) {
    const bool kit_map = note.kind == ConfigNoteKind::kKitMap;
    // A kit map that only matters elsewhere leaves the status area as it was.
    if (kit_map && kit.config_note.empty()) continue;
    screen.ClearStatusArea();
    screen.Write(kit_map ? kit.config_note : note.text);
  }
  log << config.log;
  for (const ConfigWarning& warning : config.warnings) log << ConfigWarningText(warning) << "\n";
  log << kit.argument_log << std::flush;

  Settings settings = config.settings;
  // The format argument replaces the file's format only when it was given.
  if (overrides.output_format) settings.output_format = *overrides.output_format;
  settings.kit_type = static_cast<uint8_t>(kit.kit);
  settings.drum_type_error = kit.argument_invalid;
  // Each pan entry takes the channel at the same index in the kit's pan channels, so that list
  // must be at least as long as pan_map.
  for (size_t i = 0; i < settings.pan_map.size(); ++i) settings.pan_map[i].channel = kit.pan_channels[i];
  return settings;
}

// A stored kit_type goes through KitOrDefault before its drum order is looked up.
OldDrumOrder DrumOrderOf(const Settings& settings) { return KitDrumOrder(KitOrDefault(settings.kit_type)); }

}  // namespace tamboro
