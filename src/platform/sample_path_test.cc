#include "platform/sample_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace tamboro {
namespace {

TEST(SamplePathTest, ReadsNamesWrittenForACaseInsensitiveSystemBelowTheFolderOnly) {
  std::string root = (std::filesystem::temp_directory_path() / "lookup-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(root.data()));
  // The folder itself holds a '\' and other case: it is used as given.
  const std::string dir = root + "/Prog\\Dir/";
  std::filesystem::create_directories(dir + "Samples/Kit One");
  std::filesystem::create_directories(root + "/prog/Dir/Samples");
  std::ofstream(dir + "Samples/Kit One/Kick.wav") << "x";

  const struct {
    std::string name;
    std::string found;
  } cases[] = {
      {"Samples\\Kit One\\Kick.wav", dir + "Samples/Kit One/Kick.wav"},  // '\' only
      {"samples\\KIT ONE\\kick.WAV", dir + "Samples/Kit One/Kick.wav"},  // and case
      {"Samples/Kit One/Kick.wav", dir + "Samples/Kit One/Kick.wav"},    // exact
      {"SAMPLES\\new.wav", dir + "Samples/new.wav"},                    // not there
      {"nothing\\here.wav", dir + "nothing/here.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(SamplePath(dir, c.name), c.found) << c.name;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tamboro
