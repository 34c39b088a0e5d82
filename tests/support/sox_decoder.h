#pragma once
// Sound files decoded by the sox program (libFLAC, libvorbisfile), never by
// the code under test: the independent reader for FLAC and Ogg Vorbis
// outputs. A missing program is an error that names the Debian package to
// install, so a test built on it fails rather than skips.

#include <string>

#include "support/sound_files.h"

namespace tamboro::testing {

// The file as 16-bit samples (no dither). False with a reason: sox not
// installed, or sox's own words about the file.
bool DecodeWithSox(const std::string& path, Pcm16* sound, std::string* error);

}  // namespace tamboro::testing
