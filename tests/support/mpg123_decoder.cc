/*
 * Decodes an MP3 to a WAV file with the mpg123 found on PATH, once it is known to be installed.
 */
#include "support/mpg123_decoder.h"

#include "support/missing_tool.h"
#include "support/run_program.h"

namespace tamboro::testing {

bool DecodeWithMpg123(const std::string& mp3, const std::string& wav, std::string* error) {
  *error = MissingTool("mpg123", "mpg123");
  if (!error->empty()) return false;
  // -q quiets mpg123 and -w names the WAV it writes.
  return RunProgram({FindOnPath("mpg123"), "-q", "-w", wav, mp3}, error);
}

}  // namespace tamboro::testing
