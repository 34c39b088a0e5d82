#include "settings/output_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamboro {
namespace {

// What every row must hold for the readers of the table to work: a code the
// configuration file can give (one digit, not "ask"), and a word and an
// extension no other row has, in the lower case the lookups compare with.
TEST(OutputFormatTest, RowsAreUsableByEveryReader) {
  std::set<int> codes;
  std::set<std::string> words, extensions;
  for (const OutputFormat& format : OutputFormats()) {
    SCOPED_TRACE(format.word);
    EXPECT_GE(format.code, 1);
    EXPECT_LE(format.code, 9);
    EXPECT_TRUE(codes.insert(format.code).second);
    EXPECT_TRUE(words.insert(std::string(format.word)).second);
    EXPECT_TRUE(extensions.insert(std::string(format.extension)).second);
    EXPECT_TRUE(format.extension.starts_with('.'));
    for (std::string_view text : {format.word, format.extension}) {
      for (char c : text) EXPECT_FALSE(c >= 'A' && c <= 'Z') << text;
    }
    EXPECT_EQ(FindOutputFormat(format.code), &format);
  }
  EXPECT_EQ(FindOutputFormat(kFormatAsk), nullptr);
  ASSERT_NE(FindOutputFormat(kDefaultFormat), nullptr);
  EXPECT_EQ(FindOutputFormat(kFormatMp3)->route, OutputRoute::kMp3Encoder);
}

// An -o name's extension (the words are apply_overrides_test's).
TEST(OutputFormatTest, ExtensionsInAnyCase) {
  ASSERT_NE(OutputFormatOfExtension(".AIFF"), nullptr);
  EXPECT_EQ(OutputFormatOfExtension(".AIFF")->code, 3);
  for (std::string_view other : {"", ".", "wav", ".aif", ".mp3.tmp"}) {
    EXPECT_EQ(OutputFormatOfExtension(other), nullptr) << other;
  }
}

}  // namespace
}  // namespace tamboro
