#pragma once
// Which MP3 encoder library this build loads, and how it is spoken to: a
// fact of the platform, as each system has its own form of LAME.

#include <string>

namespace tamboro {

enum class EncoderKind {
  kLameFunctions,    // LAME's own functions (libmp3lame); the program's BladeEnc layer goes over them
  kBladeEncExports,  // the BladeEnc operations exported by the library itself (lame_enc.dll)
};

struct EncoderLibrary {
  std::string path;  // as the loader takes it: a bare name is searched for
  EncoderKind kind = EncoderKind::kLameFunctions;
};

// POSIX: LAME's shared library, found by the system's library search.
// Windows: lame_enc.dll from the program's own folder, shipped beside it.
EncoderLibrary Mp3EncoderLibrary();

}  // namespace tamboro
