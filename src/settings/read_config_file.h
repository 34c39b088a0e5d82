#pragma once
// The configuration file: fifteen settings, each the value after an equals
// sign, read one character at a time (kit map, format, stereo, ten
// balances, reverse, reverb). The reader returns what the file says and
// what the reading calls for (log lines, console notes, warnings); it
// writes nothing itself. The kit map's digit is handed on as it is: what it
// means is the kit's rule (kit/kit_type.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config_warning.h"
#include "settings/settings.h"

namespace tamboro {

// Its name in the home folder.
inline constexpr char kConfigFileName[] = "tamboro.cfg";
// Fifteen settings with notes around them fit many times over.
inline constexpr size_t kMaxConfigBytes = 1 << 20;

enum class ConfigProblemKind {
  kCannotOpen,  // "Error opening config file: <path>: <reason>"
  kCannotRead,  // "Error reading config file: <path>: <reason>"
};

struct ConfigProblem {
  ConfigProblemKind kind = ConfigProblemKind::kCannotOpen;
  std::string path;
  std::string reason;  // the system's, or "not a regular file"
};

std::string ConfigProblemText(const ConfigProblem& problem);

enum class ConfigNoteKind {
  kChecking,        // the file is open: "\nChecking config file\n"
  kKitMap,          // the kit map was read: the kit's rule says what to show, if anything
  kTooManyNumbers,  // "\nToo many numbers for balance\n"
  kInvalidBalance,  // the status area is cleared, nothing written
  kWarning,         // "\n" + ConfigWarningText + "\n"
};

// Something the reading calls for on the console, written after the status
// area is cleared.
struct ConfigNote {
  ConfigNoteKind kind;
  std::string text;  // the console text; "" for kKitMap and kInvalidBalance
};

struct ConfigResult {
  // The output format, stereo, the pan texts, reverse and reverb; a setting
  // the file gives no value keeps its start value. The kit, the drum-type
  // flag and the pan channels are as Settings() has them.
  Settings settings;
  std::optional<int> kit_map;            // the kit map's digit, 0 or 1, when the file gives one
  std::string log;                       // the configuration's log lines
  std::vector<ConfigNote> notes;         // in reading order
  std::vector<ConfigWarning> warnings;   // in reading order; the log has them after its lines
  std::optional<ConfigProblem> problem;  // then nothing else is set
};

// A folder, FIFO or device is not opened ("not a regular file").
ConfigResult ReadConfigFile(const std::string& path);

// The reading itself, on the text of a configuration file (a CR right
// before an LF counts as dropped here too); `file_name` names it in warnings.
ConfigResult ReadConfigText(std::string_view text, std::string_view file_name = kConfigFileName);

}  // namespace tamboro
