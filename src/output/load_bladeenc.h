#pragma once
// The BladeEnc layer for this build's encoder library (a fact of the
// platform: platform/encoder_library.h): the program's own layer over
// LAME's functions, or the library's own BladeEnc exports.

#include <memory>
#include <string>

#include "output/bladeenc.h"
#include "platform/encoder_library.h"

namespace tamboro {

// Null with the loader's reason when the library cannot be loaded.
std::unique_ptr<BladeEnc> LoadBladeEnc(const EncoderLibrary& library, std::string* error);

}  // namespace tamboro
