#pragma once
// What a kit reader returns: the kit, or the one line that says why there
// is none, naming the file ("<path>: line 12: ...", "<path>: not a drum
// kit: ...").

#include <optional>
#include <string>

#include "kit/drum_kit.h"

namespace tamboro {

struct [[nodiscard]] KitRead {
  std::optional<DrumKit> kit;
  std::string problem;  // set exactly when kit is not
};

}  // namespace tamboro
