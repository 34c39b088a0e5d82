#pragma once
// The names a run, or a whole batch, has given its outputs, so that no two
// outputs take one name: the second gets a number (Numbered). Thread-safe:
// a batch's jobs share one while they run at once.
//
//   OutputClaims claims;
//   claims.Claim("out/song.wav", false)  -> "out/song.wav"
//   claims.Claim("out/song.wav", false)  -> "out/song-2.wav"

#include <mutex>
#include <set>
#include <string>

#include "platform/output_file.h"

namespace tamboro {

class OutputClaims {
 public:
  // The name for an output wanted at `name`: the name itself or the first
  // numbered one that no output here has and, when keep_existing, no file
  // holds. It is then taken.
  std::string Claim(const std::string& name, bool keep_existing);
  // Takes the name unless an output here has it; false when one has.
  bool TakeIfFree(const std::string& name);

 private:
  std::mutex mutex_;
  std::set<std::string> taken_;  // each written as the same file's name is written
};

// How an output claimed at *name (wanted at `wanted`) takes its name at the
// end: over an existing file, or, when keep_existing, at the next free name
// should one have appeared since, which *name then holds.
OnNameTaken NameRule(OutputClaims& claims, const std::string& wanted, bool keep_existing,
                     std::string* name);

}  // namespace tamboro
