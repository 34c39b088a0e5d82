#include "platform/encoder_library.h"

#include "platform/program_path.h"

namespace tamboro {

// Named by its full path, so no other lame_enc.dll (in the working folder,
// say) is taken for it; a bare name when the folder cannot be told.
EncoderLibrary Mp3EncoderLibrary() { return {ExecutableDir() + "lame_enc.dll", EncoderKind::kBladeEncExports}; }

}  // namespace tamboro
