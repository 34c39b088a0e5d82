#include "kit/drum_role.h"

#include <cstdlib>
#include <string_view>

namespace tamboro {
namespace {

struct Role {
  int note;
  std::string_view name;
  std::string_view family;
};

// General MIDI's percussion keys 35-81, named as drummers call them.
constexpr Role kRoles[] = {
    {35, "kick", "kick"},          {36, "kick", "kick"},
    {37, "rim", "rim"},            {38, "snare", "snare"},
    {39, "clap", "clap"},          {40, "snare", "snare"},
    {41, "floor tom", "tom"},      {42, "closed hat", "hat"},
    {43, "floor tom", "tom"},      {44, "pedal hat", "hat"},
    {45, "low tom", "tom"},        {46, "open hat", "hat"},
    {47, "mid tom", "tom"},        {48, "high mid tom", "tom"},
    {49, "crash", "crash"},        {50, "high tom", "tom"},
    {51, "ride", "ride"},          {52, "china", "crash"},
    {53, "ride bell", "ride"},     {54, "tambourine", "tambourine"},
    {55, "splash", "crash"},       {56, "cowbell", "cowbell"},
    {57, "crash", "crash"},        {58, "vibraslap", "vibraslap"},
    {59, "ride", "ride"},          {60, "high bongo", "bongo"},
    {61, "low bongo", "bongo"},    {62, "muted conga", "conga"},
    {63, "open conga", "conga"},   {64, "low conga", "conga"},
    {65, "high timbale", "timbale"}, {66, "low timbale", "timbale"},
    {67, "high agogo", "agogo"},   {68, "low agogo", "agogo"},
    {69, "cabasa", "cabasa"},      {70, "maracas", "maracas"},
    {71, "whistle", "whistle"},    {72, "whistle", "whistle"},
    {73, "guiro", "guiro"},        {74, "guiro", "guiro"},
    {75, "claves", "claves"},      {76, "wood block", "wood block"},
    {77, "wood block", "wood block"}, {78, "cuica", "cuica"},
    {79, "cuica", "cuica"},        {80, "triangle", "triangle"},
    {81, "triangle", "triangle"},
};

const Role* FindRole(int note) {
  for (const Role& role : kRoles) {
    if (role.note == note) return &role;
  }
  return nullptr;
}

// Hats by how alike they sound: pedal and closed are near, open is far.
int HatOrder(int note) { return note == 44 ? 0 : note == 42 ? 1 : 3; }

}  // namespace

std::string RoleName(int note) {
  if (const Role* role = FindRole(note)) return std::string(role->name);
  return "key " + std::to_string(note);
}

std::optional<int> RoleDistance(int wanted, int offered) {
  if (wanted == offered) return 0;
  const Role* a = FindRole(wanted);
  const Role* b = FindRole(offered);
  if (!a || !b || a->family != b->family) return std::nullopt;
  if (a->name == b->name) return 0;  // two keys of one sound (35 and 36)
  if (a->family == "hat") {
    // An open hat is no stand-in for a closed one, nor the other way.
    const int d = std::abs(HatOrder(wanted) - HatOrder(offered));
    if (d > 1) return std::nullopt;
    return d;
  }
  // Toms and the rest: the closer the key, the closer the pitch.
  return 1 + std::abs(wanted - offered);
}

}  // namespace tamboro
