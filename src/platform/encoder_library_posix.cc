/*
 * The POSIX build: LAME's functions, found by the library search.
 */
#include "platform/encoder_library.h"

namespace tamboro {

EncoderLibrary Mp3EncoderLibrary() { return {"libmp3lame.so.0", EncoderKind::kLameFunctions}; }

}  // namespace tamboro
