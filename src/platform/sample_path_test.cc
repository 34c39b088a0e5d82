#include "platform/sample_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
bool AsciiCaseBlindEqual(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

class SamplePathTest : public ::testing::Test {
 protected:
  // Makes the file (and its folders) below `dir`.
  static void Touch(const std::string& dir, const std::string& name) {
    const std::filesystem::path file = TestFolder::Native(dir + name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

  TestFolder folder_;
  const std::string root_ = folder_.path().substr(0, folder_.path().size() - 1);
};

TEST_F(SamplePathTest, ReadsNamesWrittenForACaseInsensitiveSystemBelowTheFolderOnly) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "'\\' separates there, and names ignore case";
  // The folder itself holds a '\' and other case: it is used as given.
  const std::string dir = root_ + "/Prog\\Dir/";
  std::filesystem::create_directories(root_ + "/prog/Dir/Samples");
  Touch(dir, "Samples/Kit One/Kick.wav");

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
  for (const auto& c : cases) {
    std::string path, error;
    EXPECT_TRUE(SamplePath(dir, c.name, &path, &error)) << c.name << ": " << error;
    EXPECT_EQ(path, c.found) << c.name;
  }
}

TEST_F(SamplePathTest, ReadsTheWindowsCodePageAndUnicodeCase) {
  const std::string dir = root_ + "/";
  Touch(dir, "Samples/B\u00e4ss drum \u00fc.wav");
  // Bytes valid both as UTF-8 and as Windows-1252 ("B\u00c3\u00a4ss..." there):
  // the UTF-8 reading must win over this file.
  Touch(dir, "Samples/B\u00c3\u00a4ss drum \u00c3\u00bc.wav");
  Touch(dir, "Samples/\u00dc.wav");  // first in name order
  Touch(dir, "Samples/\u00fc.wav");
  Touch(dir, "\u00c9t\u00e9/Caf\u00e9.wav");
  Touch(dir, "\u0423\u0434\u0430\u0440/\u0411\u043e\u0447\u043a\u0430.wav");  // "Udar/Bochka"
  std::string long_name, long_found;  // longer than any one step of the conversion
  for (int i = 0; i < 150; ++i) {
    long_name += '\xe4';
    long_found += "\u00e4";
  }

  const struct {
    const char* why;
    std::string name;
    std::string found;
  } cases[] = {
      {"Windows-1252", "Samples\\B\xe4ss drum \xfc.wav", "Samples/B\u00e4ss drum \u00fc.wav"},
      {"Windows-1252 and case", "samples\\B\xc4SS DRUM \xdc.WAV", "Samples/B\u00e4ss drum \u00fc.wav"},
      {"Unicode case", "SAMPLES\\B\u00c4SS DRUM \u00dc.WAV", "Samples/B\u00e4ss drum \u00fc.wav"},
      {"valid UTF-8 wins", "Samples\\B\xc3\xa4ss drum \xc3\xbc.wav", "Samples/B\u00e4ss drum \u00fc.wav"},
      {"a folder in another case", "\xc9T\xc9\\caf\xc9.WAV", "\u00c9t\u00e9/Caf\u00e9.wav"},
      {"another script", "\u0423\u0414\u0410\u0420\\\u0431\u043e\u0447\u043a\u0430.WAV",
       "\u0423\u0434\u0430\u0440/\u0411\u043e\u0447\u043a\u0430.wav"},
      {"exact before case", "SAMPLES\\\u00fc.wav", "Samples/\u00fc.wav"},
      {"then name order", "SAMPLES\\\u00dc.WAV", "Samples/\u00dc.wav"},
      {"nothing matches", "SAMPLES\\n\xe9w.wav", "Samples/n\u00e9w.wav"},
      {"no such folder", "N\xf6thing\\h\xe9re.wav", "N\u00f6thing/h\u00e9re.wav"},
      {"a long name", "Samples\\" + long_name, "Samples/" + long_found},
  };
  // Where names ignore case (Windows), the exact path is there already in
  // the name's own case: it must name the same file, or, where there is
  // none, the same name but for case.
  const bool names_ignore_case = ThisSystem() == System::kWindows;
  for (const auto& c : cases) {
    std::string path, error;
    EXPECT_TRUE(SamplePath(dir, c.name, &path, &error)) << c.why << ": " << error;
    if (!names_ignore_case) {
      EXPECT_EQ(path, dir + c.found) << c.why;
    } else if (std::filesystem::exists(TestFolder::Native(dir + c.found))) {
      std::error_code unequal;
      EXPECT_TRUE(std::filesystem::equivalent(TestFolder::Native(path), TestFolder::Native(dir + c.found), unequal))
          << c.why << ": " << path;
    } else {
      EXPECT_TRUE(AsciiCaseBlindEqual(path, dir + c.found)) << c.why << ": " << path;
    }
  }
}

TEST_F(SamplePathTest, RefusesBytesTheWindowsCodePageLeavesUndefined) {
  std::string path, error;
  EXPECT_FALSE(SamplePath(root_ + "/", "Samples\\a\x81.wav", &path, &error));
  EXPECT_NE(error.find("byte 0x81 at offset 9 cannot be read as WINDOWS-1252"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace tamboro
