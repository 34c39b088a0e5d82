/*
 * Writes messages to the console's status area and to the log. Warn clears the status area, shows
 * the text as the screen's error line, logs it with a flush, then adds it to env.notes.
 */
#include "render/status.h"

#include <ostream>

#include "console/screen.h"
#include "render/render_env.h"

namespace tamboro {

void ShowStatus(Screen& screen, const std::string& text) {
  screen.ClearStatusArea();
  screen.WriteStatusLine(text);
  screen.Flush();
}

void LogLine(std::ostream& log, const std::string& text) { log << text << "\n" << std::flush; }

void Warn(RenderEnv& env, const std::string& text) {
  env.screen.ClearStatusArea();
  env.screen.StatusError(text);
  env.screen.Flush();
  LogLine(env.log, text);
  env.notes.Add(text);
}

}  // namespace tamboro
