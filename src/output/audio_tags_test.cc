#include "output/audio_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;

// Tags that cannot be written fail the file's commit with the reason, and
// the name keeps what it had: never an untagged file where tags were asked.
// (The tags themselves are read back by mutagen and ffprobe in
// tests/studio_tags_e2e_test.cc.)
TEST(AudioTagsTest, AFileTheTagsCannotGoIntoIsNeverNamed) {
  for (const char* extension : {".mp3", ".flac", ".ogg", ".wav", ".aiff"}) {
    SCOPED_TRACE(extension);
    TestFolder folder;
    const std::string name = std::string("song") + extension;
    folder.Write(name, "earlier");
    const std::optional<TagFormat> format = TagFormatOf(extension);
    ASSERT_TRUE(format);
    OnNameTaken rules;
    rules.finish = TaggingStep(*format, AudioTags{"song", "", "", 120, "TAMBORO", "2026-12-13"});
    std::string error;
    {
      std::optional<OutputFile> out = OutputFile::Create(folder.path() + name, &error, rules);
      ASSERT_TRUE(out) << error;
      const std::string noise(4096, '\x55');  // no header of any format
      ASSERT_TRUE(out->WriteAll(noise.data(), noise.size(), &error)) << error;
      EXPECT_FALSE(out->Commit(&error));
    }
    EXPECT_EQ(error, "cannot tag \"" + folder.path() + name + "\": the tag library did not take the file as written");
    EXPECT_EQ(folder.Read(name), "earlier");
  }
  EXPECT_FALSE(TagFormatOf(".mid"));
}

}  // namespace
}  // namespace tamboro
