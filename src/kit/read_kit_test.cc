/*
 * Checks ReadKit against kits written into a TestFolder: folder paths with and without a trailing
 * separator, the kit file itself, each kind of problem, and the dropping of unshipped samples.
 * KitText renders a read kit as lines, so one string comparison checks each instrument's samples
 * and ranges. The last test runs only where the packaged Hydrogen kits are installed.
 */
#include "kit/read_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "support/kit_text.h"
#include "support/special_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::KitText;
using testing::TestFolder;

// What a folder named without a separator gets before its files' names.
const std::string kSep(1, PreferredSeparator());

// One instrument with one sample, named relative to the kit's folder.
const std::string kHydrogen =
    "<drumkit_info><name>Tiny</name><instrumentList><instrument><name>Kick</name>"
    "<filename>sub/kick.wav</filename></instrument></instrumentList></drumkit_info>";

TEST(ReadKitTest, ReadsAFolderOrTheFileItself) {
  TestFolder folder;
  const std::string dir = folder.path();
  folder.Write("hydrogen/drumkit.xml", kHydrogen);
  // ReadKitFolder stops at drumkit.xml, so this .sfz file is never parsed.
  folder.Write("hydrogen/other.sfz", "<region> key=1 sample=x.wav");  // drumkit.xml comes first
  folder.Write("named/Pearl.XML", kHydrogen);
  // The backslash becomes '/', and the #include resolves against the folder of the file that names
  // it.
  folder.Write("sfz/kit.sfz", "<region> key=36 sample=samples\\kick.wav\n#include \"parts/more.sfz\"");
  folder.Write("sfz/parts/more.sfz", "<region> key=38 sample=snare.wav");
  // Files without .sfz or .xml are ignored when a folder is searched.
  folder.Write("sfz/notes.txt", "");
  // Empty files are enough to pass the missing-sample check, which only asks for a regular file.
  for (const char* sample : {"hydrogen/sub/kick.wav", "named/sub/kick.wav", "sfz/samples/kick.wav", "sfz/snare.wav"}) {
    folder.Write(sample, "");
  }
  // A folder given without a trailing separator gets PreferredSeparator appended, so expected
  // paths mix kSep with the kit's '/'. SFZ instruments take General MIDI names because no region
  // has a label. The SFZ kit's name is its file name without ".sfz".
  const struct {
    std::string path;
    KitFormat format;
    std::string name;
    std::string kit;
  } cases[] = {
      {dir + "hydrogen", KitFormat::kHydrogen, "Tiny", "Kick: " + dir + "hydrogen" + kSep + "sub/kick.wav\n"},
      {dir + "hydrogen/", KitFormat::kHydrogen, "Tiny", "Kick: " + dir + "hydrogen/sub/kick.wav\n"},
      {dir + "hydrogen/drumkit.xml", KitFormat::kHydrogen, "Tiny", "Kick: " + dir + "hydrogen/sub/kick.wav\n"},
      {dir + "named/Pearl.XML", KitFormat::kHydrogen, "Tiny", "Kick: " + dir + "named/sub/kick.wav\n"},
      {dir + "sfz", KitFormat::kSfz, "kit",
       "Bass Drum 1 note 36: " + dir + "sfz" + kSep + "samples/kick.wav vt1\nAcoustic Snare note 38: " + dir +
           "sfz" + kSep + "snare.wav vt1\n"},
      {dir + "sfz/kit.sfz", KitFormat::kSfz, "kit",
       "Bass Drum 1 note 36: " + dir + "sfz/samples/kick.wav vt1\nAcoustic Snare note 38: " + dir +
           "sfz/snare.wav vt1\n"},
  };
  for (const auto& c : cases) {
    const KitRead read = ReadKit(c.path);
    // ASSERT ends the whole test at the first unreadable case, since its kit cannot be inspected.
    ASSERT_TRUE(read.kit) << c.path << ": " << read.problem;
    EXPECT_EQ(read.kit->format, c.format) << c.path;
    EXPECT_EQ(read.kit->name, c.name) << c.path;
    EXPECT_EQ(KitText(*read.kit), c.kit) << c.path;
  }
}

// Each problem must start with the path the user gave, or with the nested file that failed.
TEST(ReadKitTest, ProblemsNameThePath) {
  TestFolder folder;
  const std::string dir = folder.path();
  folder.Write("two/b.sfz", "<region> sample=b.wav");
  // The upper-case extension still matches, so the folder holds two kit files and names neither.
  folder.Write("two/a.SFZ", "<region> sample=a.wav");
  folder.Write("empty/readme.txt", "");
  folder.Write("kit.txt", "");
  // The expected reason comes from ReadRegularFile itself, so the test does not depend on the
  // platform's wording of a missing file.
  folder.Write("broken.sfz", "<region> sample=a.wav\n#include \"nowhere.sfz\"\n");
  // Neither sample is written, so every layer is dropped; a.wav appears once although two regions
  // name it.
  folder.Write("unshipped.sfz", "<region> key=1 sample=a.wav\n<region> key=2 sample=b.wav\n<region> key=3 sample=a.wav");
  // One byte over the bound, which the expected problem gives as 4194304 bytes.
  folder.Write("big.xml", std::string(4 * 1024 * 1024 + 1, ' '));
  // A folder whose name ends in .sfz is the folder's only .sfz name, so it is picked and then
  // refused as a file.
  std::filesystem::create_directories(TestFolder::Native(dir + "odd/inner.sfz"));
  // A named pipe with an .sfz name reaches ReadRegularFile through ReadKit's default branch.
  const testing::NamedPipe pipe(dir, "pipe.sfz");
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir + "missing", dir + "missing: no such file or folder"},
      {dir + "two", dir + "two: not a drum kit on its own: it holds 2 .sfz files (a.SFZ, b.sfz); name one of them"},
      {dir + "empty", dir + "empty: not a drum kit: it holds no drumkit.xml and no .sfz file"},
      {dir + "kit.txt",
       dir + "kit.txt: not a drum kit: a kit is a Hydrogen drumkit.xml, an .sfz file or a folder with one"},
      {dir + "broken.sfz", dir + "broken.sfz: line 2: #include of " + dir + "nowhere.sfz: " +
                               ReadRegularFile(dir + "nowhere.sfz", 1).reason},
      {dir + "unshipped.sfz", dir + "unshipped.sfz: not a drum kit: none of its samples is there: \"a.wav\", \"b.wav\""},
      {dir + "big.xml", dir + "big.xml: larger than 4194304 bytes"},
      {dir + "odd", dir + "odd" + kSep + "inner.sfz: " + ReadRegularFile(dir + "odd/inner.sfz", 1).reason},
      {pipe.path(), pipe.path() + ": " + ReadRegularFile(pipe.path(), 1).reason},
  };
  // Every case must fail with exactly its problem text and no kit.
  for (const auto& c : cases) {
    const KitRead read = ReadKit(c.path);
    EXPECT_FALSE(read.kit) << c.path;
    EXPECT_EQ(read.problem, c.problem);
  }
}

// Samples a kit names but does not ship are left out, and instruments
// with none left; the rest of the kit plays.
TEST(ReadKitTest, LeavesOutSamplesThatAreNotThere) {
  // Only kick.wav exists. Kick keeps its soft layer and loses kick2.wav, and instruments 17 and 18
  // lose their only sample.
  TestFolder folder;
  folder.Write("kit/kick.wav", "");
  folder.Write("kit/drumkit.xml",
               "<drumkit_info><name>Gaps</name><instrumentList>"
               "<instrument><name>Kick</name><layer><filename>kick.wav</filename><max>0.5</max></layer>"
               "<layer><filename>kick2.wav</filename><min>0.5</min></layer></instrument>"
               "<instrument><name>17</name><filename>emptySample.wav</filename></instrument>"
               "<instrument><name>18</name><filename>emptySample.wav</filename></instrument>"
               "</instrumentList></drumkit_info>");
  const KitRead read = ReadKit(folder.path() + "kit");
  ASSERT_TRUE(read.kit) << read.problem;
  // Only the surviving layer, with its range 0..0.5, remains.
  EXPECT_EQ(KitText(*read.kit), "Kick: " + folder.path() + "kit" + kSep + "kick.wav v0-0.5\n");
  // Both missing names appear once, in the order first met, in a single note.
  EXPECT_EQ(read.kit->notes,
            std::vector<std::string>{"samples that are not there, left out: \"kick2.wav\", \"emptySample.wav\""});
}

// The Hydrogen kits Debian packages (hydrogen-drumkits), when installed:
// each reads, has instruments, and names only samples that are there.
TEST(ReadKitTest, ReadsEveryInstalledHydrogenKit) {
  const std::string root = "/usr/share/hydrogen/data/drumkits";
  std::vector<std::string> names;
  std::string error;
  // The test skips rather than fails where the folder is absent or empty.
  if (KindOfPath(root) != PathKind::kFolder || !NamesInFolder(root, &names, &error) || names.empty()) {
    GTEST_SKIP() << root << " is not here (apt-get install hydrogen-drumkits)";
  }
  for (const std::string& name : names) {
    const KitRead read = ReadKit(root + "/" + name);
    ASSERT_TRUE(read.kit) << read.problem;
    EXPECT_FALSE(read.kit->instruments.empty()) << name;
    EXPECT_FALSE(read.kit->name.empty()) << name;
    for (const KitInstrument& instrument : read.kit->instruments) {
      EXPECT_FALSE(instrument.layers.empty()) << name << ": " << instrument.name;
      for (const KitLayer& layer : instrument.layers) {
        // After the missing-sample pass, every layer must name an existing regular file.
        EXPECT_EQ(KindOfPath(layer.sample), PathKind::kFile) << name << ": " << layer.sample;
        // Min above max would make a layer answer no velocity.
        EXPECT_LE(layer.min_velocity, layer.max_velocity) << name << ": " << layer.sample;
      }
    }
  }
}

}  // namespace
}  // namespace tamboro
