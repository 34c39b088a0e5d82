#include "support/death_test_folder.h"

#include "platform/environment.h"
#include "support/environment_setting.h"

namespace tamboro::testing {
namespace {

constexpr char kVariable[] = "TAMBORO_TEST_DEATH_TEST_FOLDER";

}  // namespace

DeathTestFolder::DeathTestFolder() {
  const std::optional<std::string> parents = EnvironmentVariable(kVariable);
  if (parents && !parents->empty()) {
    path_ = *parents;
    return;
  }
  own_.emplace();
  path_ = own_->path();
  SetEnvironment(kVariable, path_);
}

DeathTestFolder::~DeathTestFolder() {
  if (!own_) return;
  try {
    UnsetEnvironment(kVariable);
  } catch (...) {
    // Left named, the folder would be taken by a later death test of this
    // process, and missed there: the system never refuses this, though.
  }
}

}  // namespace tamboro::testing
