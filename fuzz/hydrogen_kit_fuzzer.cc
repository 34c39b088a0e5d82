// Fuzzes the Hydrogen drumkit.xml reader: any bytes give a kit within the
// bounds the renderer relies on, or one problem line naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/hydrogen_kit.h"
#include "kit_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  const std::string path = "/kits/fuzz/drumkit.xml";
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  const KitRead read = ParseHydrogenKit(xml, path);
  fuzz::CheckKitRead(read, path);
  if (read.kit) {
    for (const KitInstrument& instrument : read.kit->instruments) {
      for (const KitLayer& layer : instrument.layers) {
        if (layer.sample.rfind("/kits/fuzz/", 0) != 0 && layer.sample[0] != '/') {
          fuzz::Fail("a relative sample not in the kit's folder: " + layer.sample);
        }
      }
    }
  }
  return 0;
}
