/*
 * Hands out output names that no two outputs of a run or batch share. Each name is stored in
 * normalised form in one mutex-guarded set, so concurrent jobs and different spellings of one path
 * collide. Claim walks Numbered forms until one is free; NameRule wraps it for use at the final
 * rename.
 */
#include "render/output_claims.h"

#include "platform/path_text.h"
#include "platform/paths.h"
#include "render/output_names.h"

namespace tamboro {
namespace {

// "a//b" and "./a/b" are "a/b": one file, one key.
std::string Key(const std::string& name) { return NormalPath(name); }

}  // namespace

std::string OutputClaims::Claim(const std::string& name, bool keep_existing) {
  std::lock_guard<std::mutex> lock(mutex_);
  // n of 1 is the name itself; the loop ends only once a name is free.
  for (int n = 1;; ++n) {
    const std::string candidate = Numbered(name, n);
    if (taken_.count(Key(candidate)) > 0) continue;
    if (keep_existing && NameIsTaken(candidate)) continue;
    taken_.insert(Key(candidate));
    return candidate;
  }
}

bool OutputClaims::TakeIfFree(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return taken_.insert(Key(name)).second;
}

OnNameTaken NameRule(OutputClaims& claims, const std::string& wanted, bool keep_existing,
                     std::string* name) {
  if (!keep_existing) return {};
  // The rule holds claims and name by reference, so both must outlive it.
  return {[&claims, wanted, name](const std::string&) { return *name = claims.Claim(wanted, true); }};
}

}  // namespace tamboro
