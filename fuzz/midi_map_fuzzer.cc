// Fuzzes the MIDI map reader: any text either gives notes within 0 to 127
// for drums 1 to 10, or one short message that is safe to show on a
// terminal (no control byte of the file's); the file reads as the text does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "midi/midi_map.h"

namespace tamboro::fuzz {
namespace {

constexpr char kSource[] = "midimap.txt";
// The source, a line number, a sentence and two cut values fit in this.
constexpr size_t kLongestMessage = 400;

void CheckMessage(const std::string& error) {
  if (error.empty()) Fail("a refused map without a reason");
  if (error.size() > kLongestMessage) Fail("a message of " + std::to_string(error.size()) + " bytes");
  for (char c : error) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) Fail("a control byte in the message: " + std::to_string(byte));
  }
}

}  // namespace
}  // namespace tamboro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  using namespace tamboro::fuzz;
  static const ScratchFile file;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MidiMap map;
  std::string error;
  const bool parsed = ParseMidiMap(text, kSource, &map, &error);
  if (parsed) {
    for (const std::optional<int>& note : map.notes) {
      if (note && (*note < 0 || *note > kHighestMidiNote)) Fail("a note outside 0 to 127");
    }
  } else {
    CheckMessage(error);
  }

  file.Write(text);
  MidiMap from_file;
  std::string file_error;
  const bool read = ReadMidiMap(file.path(), &from_file, &file_error);
  if (read != parsed || (read && from_file.notes != map.notes)) Fail("the file and the text read differently");
  if (!read) CheckMessage(file_error);
  return 0;
}
