// Fuzzes the configuration reader: any text, read by its rules, must leave
// settings the renderer can use (pan texts whose leading number lies within
// -1 to 1, flags of 0 or 1, a kit map of 0 or 1), log one pan line per drum,
// give warnings of one clean line that each have a console note, and read the same
// from a file as from memory. The command-line number reader is checked
// against strtol on the same text.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "settings/overrides.h"
#include "settings/output_format.h"
#include "settings/read_config_file.h"

namespace tamboro::fuzz {
namespace {

// Digits, '-' and '.' only, and the number at its start (0 when none)
// within -1 to 1: what the pan step reads.
bool UsablePanText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  const double value = std::strtod(text.c_str(), nullptr);
  return value >= -1.0 && value <= 1.0;
}

bool SameSettings(const Settings& a, const Settings& b) {
  if (a.output_format != b.output_format || a.stereo != b.stereo || a.reverse != b.reverse ||
      a.reverb != b.reverb) {
    return false;
  }
  for (size_t i = 0; i < a.pan_map.size(); ++i) {
    if (a.pan_map[i].pan_text != b.pan_map[i].pan_text) return false;
  }
  return true;
}

std::string WarningLines(const ConfigResult& r) {
  std::string text;
  for (const ConfigWarning& w : r.warnings) text += ConfigWarningText(w) + "\n";
  return text;
}

bool SameReading(const ConfigResult& a, const ConfigResult& b) {
  return SameSettings(a.settings, b.settings) && a.kit_map == b.kit_map && a.log == b.log &&
         WarningLines(a) == WarningLines(b) && a.notes.size() == b.notes.size();
}

void CheckSettings(const Settings& s, const std::string& log) {
  if (s.stereo > 1 || s.reverse > 1 || s.reverb > 1) Fail("a flag other than 0 or 1");
  if (s.output_format != kFormatAsk && FindOutputFormat(s.output_format) == nullptr) {
    Fail("a format the file cannot set");
  }
  for (const PanMapEntry& entry : s.pan_map) {
    if (!UsablePanText(entry.pan_text)) Fail("an unusable pan text: " + entry.pan_text);
  }
  int pan_lines = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Drum ", 0) == 0 && line.find(" pan=") != std::string::npos) ++pan_lines;
  }
  if (pan_lines != 10) Fail("not one pan line per drum: " + std::to_string(pan_lines));
}

void CheckReading(const ConfigResult& r) {
  if (r.problem) Fail("the text in memory has a problem");
  if (r.kit_map && *r.kit_map != 0 && *r.kit_map != 1) Fail("a kit map other than 0 or 1");
  size_t warning_notes = 0;
  for (const ConfigNote& note : r.notes) warning_notes += note.kind == ConfigNoteKind::kWarning;
  if (warning_notes != r.warnings.size()) Fail("not one console note per warning");
  for (const ConfigWarning& w : r.warnings) {
    for (char c : ConfigWarningText(w)) {
      if (static_cast<unsigned char>(c) < 32) Fail("a control character in a warning");
    }
  }
  CheckSettings(r.settings, r.log);
}

int ReferenceLeadingInt(std::string_view text) {
  const std::string z(text.substr(0, text.find('\0')));
  errno = 0;
  const long value = std::strtol(z.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace
}  // namespace tamboro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  using namespace tamboro::fuzz;
  static const ScratchFile file;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const ConfigResult from_text = ReadConfigText(text, "scratch");
  CheckReading(from_text);

  file.Write(text);
  const ConfigResult from_file = ReadConfigFile(file.path());
  if (from_file.problem) Fail("a plain file was not read: " + ConfigProblemText(*from_file.problem));
  // The warnings name the file by its name; the scratch file's differs.
  ConfigResult renamed = from_file;
  for (ConfigWarning& w : renamed.warnings) w.file = "scratch";
  if (!SameReading(from_text, renamed)) Fail("the file and the text in memory read differently");

  if (size <= 64 && ParseLeadingInt(text) != ReferenceLeadingInt(text)) {
    Fail("ParseLeadingInt disagrees with strtol on \"" + std::string(text) + "\"");
  }
  return 0;
}
