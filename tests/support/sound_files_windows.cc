/*
 * Opens sound files by converting the UTF-8 path to wide text for sf_wchar_open.
 */
#include "support/sound_files.h"
#include "support/wide_text.h"

namespace tamboro::testing {

SNDFILE* OpenSoundFile(const std::string& path, int mode, SF_INFO* info) {
  return sf_wchar_open(WideText(path).c_str(), mode, info);
}

}  // namespace tamboro::testing
