/*
 * Chooses the BladeEnc layer by the library's kind: the program's own layer over LAME's functions,
 * or the library's BladeEnc exports.
 */
#include "output/load_bladeenc.h"

#include "output/dll_bladeenc.h"
#include "output/lame_bladeenc.h"

namespace tamboro {

std::unique_ptr<BladeEnc> LoadBladeEnc(const EncoderLibrary& library, std::string* error) {
  switch (library.kind) {
    case EncoderKind::kLameFunctions: return LameBladeEnc::Load(library.path, error);
    case EncoderKind::kBladeEncExports: return DllBladeEnc::Load(library.path, error);
  }
  *error = library.path + ": no known way to speak to it";
  return nullptr;
}

}  // namespace tamboro
