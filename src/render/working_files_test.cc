/*
 * Checks that every path the name builders produce is recognised as a working file once the folder
 * prefix is removed. It also checks that the template, near-miss names and ordinary user files are
 * not recognised.
 */
#include "render/working_files.h"

#include <gtest/gtest.h>

namespace tamboro {
namespace {

// Every name the renderer makes is recognised as a working file, and
// nothing else is: the template, the samples and outputs are real files.
TEST(WorkingFilesTest, MadeNamesAreTheWorkingFiles) {
  const std::string dir = "/p/";
  const std::string made[] = {TemplateCopyFile(dir), CanvasFile(dir),    SampleFile(dir, 0),
                              SampleFile(dir, 19),   TrackFile(dir, 0),  TrackFile(dir, 9),
                              TrackWavFile(dir, 9),  ClipFile(dir, 1),   ClipFile(dir, 3),
                              TempFile(dir),         MixFile(dir),      StemFile(dir, 9),
                              KitSampleFile(dir, 0), KitSampleFile(dir, kMaxKitSamples - 1),
                              ChokeFile(dir),        ShapeFile(dir, 1), ShapeFile(dir, 63)};
  for (const std::string& path : made) {
    ASSERT_TRUE(path.starts_with(dir)) << path;
    // The prefix must be stripped because IsWorkingFileName takes a bare name; "sub/final.wav"
    // below fails for that reason.
    EXPECT_TRUE(IsWorkingFileName(path.substr(dir.size()))) << path;
  }
  EXPECT_EQ(TemplateFile(dir), "/p/5.dat");
  EXPECT_EQ(TrackWavFile(dir, 6), "/p/dtrack6.wav");
  // These names sit just past each rule: clip0 and clip4, kit10000 beyond four digits, three-digit
  // drum123, missing digits, wrong case or wrong extension.
  for (const char* name : {"5.dat", "drum.aiff", "drum123.aiff", "clip0.aiff", "clip4.aiff",
                           "final.aiff", "sub/final.wav", "Final.wav", "dtrackx.wav", "kick.wav",
                           "ktblog.txt", "tamboro.cfg", "kit10000.aiff", "kit.aiff", "shape.wav",
                           "shape1.aiff"}) {
    EXPECT_FALSE(IsWorkingFileName(name)) << name;
  }
}

}  // namespace
}  // namespace tamboro
