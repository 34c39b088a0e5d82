#pragma once
// An SFZ instrument read as a drum kit: one instrument per MIDI key its
// regions cover, each region a layer. The subset read: the headers
// <control>, <global>, <master>, <group> and <region> with their
// inheritance, #include and #define, and the opcodes that choose and shape
// a sample (keys, velocities, round robin, random choice, gain, pan, choke,
// offsets, labels). Every other opcode is named in one kit note.
//
//   KitRead read = ParseSfzKit(text, "/kits/rock.sfz", ReadRegularFile);

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "kit/kit_read.h"
#include "platform/regular_file.h"

namespace tamboro {

// Reads an #included file's text, within the bound it is given (production:
// ReadRegularFile; tests and the fuzzer hand in files from memory).
using SfzFileReader = std::function<RegularFile(const std::string& path, size_t max_bytes)>;

// Reads the text of the .sfz file at `path`. Sample names hang from the
// folder of `path` (and <control>'s default_path); #include names from the
// folder of the file that names them.
KitRead ParseSfzKit(std::string_view text, const std::string& path, const SfzFileReader& read);

}  // namespace tamboro
