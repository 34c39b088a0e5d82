#pragma once
// A sample's own name, as people call it: the name a pattern stores without
// its folder (either separator) and its extension, as UTF-8 text (a name in
// the Windows code page read as such), so it can name a file, a MIDI track,
// a lane of the picture.
//
//   SampleTitle("Kits\\808\\Closed HiHat 2.wav") -> "Closed HiHat 2"

#include <string>
#include <string_view>

#include "platform/sample_path.h"

namespace tamboro {

inline std::string SampleTitle(std::string_view sample_name) {
  const size_t slash = sample_name.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? sample_name : sample_name.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return SampleNameText(file);
}

}  // namespace tamboro
