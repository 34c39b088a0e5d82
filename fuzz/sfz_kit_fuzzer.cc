// Fuzzes the SFZ reader: the input is a main file and up to three files it
// may #include ("1.sfz" to "3.sfz", split at lines "#file"; "0.sfz" is the
// main file again, a cycle). Any text gives a kit within the renderer's
// bounds, one instrument per key in key order, or one problem line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/sfz_kit.h"
#include "kit_checks.h"
#include "platform/path_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  const std::string folder = "/kits/fuzz/";
  const std::string path = folder + "0.sfz";
  constexpr std::string_view kSplit = "\n#file\n";
  std::vector<std::string_view> files;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (files.size() < 3) {
    const size_t split = rest.find(kSplit);
    if (split == std::string_view::npos) break;
    files.push_back(rest.substr(0, split));
    rest.remove_prefix(split + kSplit.size());
  }
  files.push_back(rest);

  const SfzFileReader read = [&](const std::string& wanted, size_t max_bytes) {
    RegularFile file;
    const std::string name = FileNameOf(wanted);
    for (size_t i = 0; i < files.size(); ++i) {
      if (name == std::to_string(i) + ".sfz") {
        if (files[i].size() > max_bytes) {
          file.status = RegularFile::Status::kTooLarge;
          file.reason = "too large";
        } else {
          file.status = RegularFile::Status::kOk;
          file.bytes = std::string(files[i]);
        }
        return file;
      }
    }
    file.status = RegularFile::Status::kMissing;
    file.reason = "no such file";
    return file;
  };

  const KitRead kit = ParseSfzKit(files[0], path, read);
  fuzz::CheckKitRead(kit, path);
  if (kit.kit) {
    int last = -1;
    for (const KitInstrument& instrument : kit.kit->instruments) {
      if (!instrument.note || *instrument.note <= last) fuzz::Fail("instruments not one per key in key order");
      last = *instrument.note;
      if (instrument.gain != 1) fuzz::Fail("an SFZ instrument's gain other than 1");
    }
  }
  return 0;
}
