#pragma once
// A drum's role in a kit, as a General MIDI percussion key: its name for
// people, and how near another role comes when a kit lacks the very one
// (a pedal hat played by a closed hat, a floor tom by the lowest tom).
//
//   RoleName(42)         -> "closed hat"
//   RoleDistance(44, 42) -> 1 (near)      RoleDistance(36, 38) -> none

#include <optional>
#include <string>

namespace tamboro {

// "kick", "snare", "open hat", "floor tom", ...; "key 60" for a key that
// names no drum role.
std::string RoleName(int note);

// 0 for the same role, a small number for a stand-in of the same family
// (kicks, snares, hats, toms, crashes, rides), nearer the closer it sounds;
// none across families.
std::optional<int> RoleDistance(int wanted, int offered);

}  // namespace tamboro
