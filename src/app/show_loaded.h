#pragma once
// What the pattern loader and the configuration reader return, shown as the
// system always has: each console note after the status area is cleared,
// the log's lines in their order.

#include <iosfwd>

#include "pattern/drum_order.h"
#include "pattern/read_pattern_body.h"
#include "pattern/read_pattern_header.h"
#include "settings/overrides.h"
#include "settings/read_config_file.h"
#include "settings/settings.h"

namespace tamboro {

class Screen;

// The program's line ("TAMBORO v.97a"), then the header's lines.
void LogHeader(const HeaderResult& header, std::ostream& log);

// The body's log lines and its console notes.
void ShowBody(const BodyResult& body, Screen& screen, std::ostream& log);

// The run's settings: the configuration's, the format argument over the
// file's, and what the kit's rule makes of the kit map and the drum-type
// argument (the kit, whether the argument names one, the pan channels).
// Shows the configuration's notes (the kit map's as the kit's rule says),
// logs its lines, then its warnings, then the drum-type argument's line.
Settings ApplySettings(const ConfigResult& config, const Overrides& overrides, bool new_layout, Screen& screen,
                       std::ostream& log);

// The order of an old pattern's samples for the run's kit.
OldDrumOrder DrumOrderOf(const Settings& settings);

}  // namespace tamboro
