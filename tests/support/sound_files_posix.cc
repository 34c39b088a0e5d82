/*
 * Opens sound files by passing the UTF-8 path straight to sf_open.
 */
#include "support/sound_files.h"

namespace tamboro::testing {

SNDFILE* OpenSoundFile(const std::string& path, int mode, SF_INFO* info) { return sf_open(path.c_str(), mode, info); }

}  // namespace tamboro::testing
