/*
 * Formats a ConfigWarning as one line: the file, line, setting, what was written and what is
 * accepted. It then gives either the value read and its line, or says nothing followed.
 */
#include "settings/config_warning.h"

namespace tamboro {

std::string ConfigWarningText(const ConfigWarning& w) {
  std::string text = w.file;
  text.append(" line ").append(std::to_string(w.line)).append(": ").append(w.setting);
  text.append(" \"").append(w.written).append("\" is not ").append(w.accepted).append(": ");
  if (!w.read_as) return text.append("nothing read (no ").append(w.accepted).append(" follows)");
  return text.append("read as ")
      .append(std::to_string(*w.read_as))
      .append(" (from line ")
      .append(std::to_string(w.read_line))
      .append(")");
}

}  // namespace tamboro
