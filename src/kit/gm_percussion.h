#pragma once
// General MIDI's percussion key map (channel 10): the drum each key from 35
// to 81 plays, by the names the standard gives them.

#include <optional>
#include <string_view>

namespace tamboro {

// "Bass Drum 1" for 36, "Closed Hi-Hat" for 42; none outside 35..81.
std::optional<std::string_view> GmPercussionName(int key);

}  // namespace tamboro
