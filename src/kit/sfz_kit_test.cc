#include "kit/sfz_kit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/kit_text.h"

namespace tamboro {
namespace {

using testing::KitText;

const std::string kPath = "/kits/rock/rock.sfz";

// Included files from memory, by the path the reader asks for; the paths
// asked are kept.
class FakeFiles {
 public:
  explicit FakeFiles(std::map<std::string, std::string> files = {}) : files_(std::move(files)) {}

  SfzFileReader Reader() {
    return [this](const std::string& path, size_t max_bytes) {
      asked_.push_back(path);
      RegularFile file;
      const auto found = files_.find(path);
      if (found == files_.end()) {
        file.status = RegularFile::Status::kMissing;
        file.reason = "no such file";
      } else if (found->second.size() > max_bytes) {
        file.status = RegularFile::Status::kTooLarge;
        file.reason = "larger than " + std::to_string(max_bytes) + " bytes";
      } else {
        file.status = RegularFile::Status::kOk;
        file.bytes = found->second;
      }
      return file;
    };
  }
  const std::vector<std::string>& asked() const { return asked_; }

 private:
  std::map<std::string, std::string> files_;
  std::vector<std::string> asked_;
};

DrumKit Read(const std::string& text, FakeFiles files = FakeFiles()) {
  KitRead read = ParseSfzKit(text, kPath, files.Reader());
  EXPECT_TRUE(read.kit) << read.problem;
  EXPECT_EQ(read.problem, "");
  return read.kit.value_or(DrumKit{});
}

std::string Problem(const std::string& text, FakeFiles files = FakeFiles()) {
  const KitRead read = ParseSfzKit(text, kPath, files.Reader());
  EXPECT_FALSE(read.kit) << text;
  return read.problem;
}

// A region takes what its group, master and global say, nearest first; a
// new header of a level starts again from its parent's. Samples hang from
// the file's folder and <control>'s default_path.
TEST(SfzKitTest, RegionsInheritFromTheirHeaders) {
  const DrumKit kit = Read(R"(
<control> default_path=samples\
<global> volume=-6 amp_veltrack=50 global_label=Everything
<master> pan=-50
<group> lovel=1 hivel=63 group_label=Soft amplitude=50
<region> key=36 sample=kick soft.wav
<region> key=38 sample=snare\soft.wav volume=0 region_label=Snare
<group> hivel=127
<region> key=36 sample=kick hard.wav pan=100
<master>
<region> key=40 sample=/abs/clap.wav amp_veltrack=0
)");
  EXPECT_EQ(KitText(kit),
            "Soft note 36 pan -0.5: /kits/rock/samples/kick soft.wav v0.00787402-0.496063 g0.250594 vt0.5;"
            " /kits/rock/samples/kick hard.wav g0.501187 vt0.5\n"
            "Snare note 38 pan -0.5: /kits/rock/samples/snare/soft.wav v0.00787402-0.496063 g0.5 vt0.5\n"
            "Everything note 40: /abs/clap.wav g0.501187\n");
  EXPECT_EQ(kit.format, KitFormat::kSfz);
  EXPECT_EQ(kit.name, "rock");
  EXPECT_EQ(kit.path, kPath);
  EXPECT_EQ(kit.notes, std::vector<std::string>{});
}

TEST(SfzKitTest, KeysByNumberOrNoteName) {
  const struct {
    const char* key;
    int note;  // -2: not read
  } cases[] = {
      {"60", 60}, {"c4", 60}, {"C4", 60},  {"c#4", 61},  {"db4", 61},  {"db3", 49}, {"b3", 59},
      {"bb3", 58}, {"c-1", 0}, {"g9", 127}, {"a#9", -2}, {"cb-1", -2}, {"h4", -2}, {"128", -2},
      {"36.5", -2}, {"c", -2},  {"c4x", -2},
  };
  for (const auto& c : cases) {
    const KitRead read =
        ParseSfzKit(std::string("<region> sample=a.wav key=") + c.key, kPath, FakeFiles().Reader());
    if (c.note == -2) {
      ASSERT_TRUE(read.kit) << c.key;  // the region keeps every key
      EXPECT_EQ(read.kit->instruments.size(), 128u) << c.key;
      ASSERT_EQ(read.kit->notes.size(), 1u) << c.key;
      EXPECT_EQ(read.kit->notes[0], kPath + ": line 1: the SFZ opcode key has a value it cannot read, \"" +
                                        c.key + "\": passed over");
    } else {
      ASSERT_TRUE(read.kit) << read.problem;
      ASSERT_EQ(read.kit->instruments.size(), 1u) << c.key;
      EXPECT_EQ(read.kit->instruments[0].note, c.note) << c.key;
    }
  }
}

// One instrument per key a region covers, in key order, named by a label,
// else by General MIDI's name of the key, else by its number.
TEST(SfzKitTest, OneInstrumentPerKeyNamedByLabelOrKey) {
  const DrumKit kit = Read(
      "<region> lokey=41 hikey=43 sample=tom.wav\n"
      "<region> key=42 sample=hat.wav region_label=Hat\n"
      "<region> key=20 sample=low.wav\n"
      "<region> key=-1 sample=nothing.wav\n"
      "<region> lokey=50 hikey=49 sample=nothing.wav\n");
  EXPECT_EQ(KitText(kit),
            "Key 20 note 20: /kits/rock/low.wav vt1\n"
            "Low Floor Tom note 41: /kits/rock/tom.wav vt1\n"
            "Hat note 42: /kits/rock/tom.wav vt1; /kits/rock/hat.wav vt1\n"
            "High Floor Tom note 43: /kits/rock/tom.wav vt1\n");
  EXPECT_EQ(kit.notes, std::vector<std::string>{"2 regions on no key, left out"});
}

TEST(SfzKitTest, RoundRobinRandomChoiceChokeAndOffsets) {
  const DrumKit kit = Read(
      "<group> key=46 group=1 off_by=2 off_time=0.1 seq_length=3\n"
      "<region> sample=oh1.wav seq_position=1 offset=100 end=5000\n"
      "<region> sample=oh2.wav seq_position=2\n"
      "<region> sample=oh3.wav seq_position=7\n"
      "<group> key=42 group=2\n"
      "<region> sample=ch1.wav lorand=0 hirand=0.5\n"
      "<region> sample=ch2.wav lorand=0.5 hirand=1\n"
      "<region> sample=ch3.wav lorand=0.9 hirand=0.2\n");
  EXPECT_EQ(KitText(kit),
            "Closed Hi-Hat note 42 choke 2/- fade 0.005: /kits/rock/ch1.wav vt1 rand 0-0.5;"
            " /kits/rock/ch2.wav vt1 rand 0.5-1; /kits/rock/ch3.wav vt1 rand 0.2-0.9\n"
            "Open Hi-Hat note 46 choke 1/2 fade 0.1: /kits/rock/oh1.wav vt1 offset 100 end 5000 seq 1/3;"
            " /kits/rock/oh2.wav vt1 seq 2/3; /kits/rock/oh3.wav vt1 seq 3/3\n");
}

// Comments, blanks in sample names up to the next opcode, and #define'd
// names substituted in what follows them (values, opcode names, #include).
TEST(SfzKitTest, CommentsDefinesAndSampleNamesWithBlanks) {
  const DrumKit kit = Read(
      "// a comment <region> key=1\n"
      "#define $KICK 36\n"
      "#define $DIR drums\\kicks\n"
      "/* a comment over\n"
      "   lines <region> key=2 sample=x.wav */\n"
      "<region> key=$KICK sample=$DIR\\Big Kick 01.wav   volume=-20 // not part of the name\n"
      "<region> key=38 sample=Snare /* inline */ hivel=100\n"
      "<region>key=39 sample=clap.wav\thivel=$UNKNOWN\n");
  EXPECT_EQ(KitText(kit),
            "Bass Drum 1 note 36: /kits/rock/drums/kicks/Big Kick 01.wav g0.1 vt1\n"
            "Acoustic Snare note 38: /kits/rock/Snare v0-0.787402 vt1\n"
            "Hand Clap note 39: /kits/rock/clap.wav vt1\n");
  EXPECT_EQ(kit.notes, std::vector<std::string>{kPath +
                                                ": line 8: the SFZ opcode hivel has a value it cannot read, "
                                                "\"$UNKNOWN\": passed over"});
}

// #include reads the named file (from the including file's folder) in its
// place; a #define carries into it and out of it.
TEST(SfzKitTest, IncludesFilesThroughTheReader) {
  FakeFiles files({
      {"/kits/rock/parts/kicks.sfz", "#define $SNARE 38\n<region> key=$KICK sample=kick.wav\n#include \"more/a.sfz\""},
      {"/kits/rock/parts/more/a.sfz", "<region> key=42 sample=hat.wav"},
  });
  const DrumKit kit = Read(
      "#define $KICK 36\n"
      "<control> default_path=s/\n"
      "#include \"parts\\kicks.sfz\"\n"
      "<region> key=$SNARE sample=snare.wav\n",
      files);
  EXPECT_EQ(KitText(kit),
            "Bass Drum 1 note 36: /kits/rock/s/kick.wav vt1\n"
            "Acoustic Snare note 38: /kits/rock/s/snare.wav vt1\n"
            "Closed Hi-Hat note 42: /kits/rock/s/hat.wav vt1\n");
}

TEST(SfzKitTest, IncludeProblemsNameTheIncludingFileAndLine) {
  FakeFiles cycle({
      {"/kits/rock/a.sfz", "<region> key=1 sample=a.wav\n#include \"b.sfz\""},
      {"/kits/rock/b.sfz", "\n\n#include \"./a.sfz\""},
  });
  EXPECT_EQ(Problem("#include \"a.sfz\"", cycle),
            "/kits/rock/b.sfz: line 3: #include of /kits/rock/./a.sfz, which is being read: it would include "
            "itself");
  EXPECT_EQ(Problem("<region>\n#include \"rock.sfz\""),
            kPath + ": line 2: #include of /kits/rock/rock.sfz, which is being read: it would include itself");
  EXPECT_EQ(Problem("\n#include \"gone.sfz\""), kPath + ": line 2: #include of /kits/rock/gone.sfz: no such file");
  EXPECT_EQ(Problem("#include gone.sfz"), kPath + ": line 1: an #include with no file name in double quotes");

  // A chain of files, each including the next: 16 deep is read, 17 is not.
  for (const int depth : {16, 17}) {
    std::map<std::string, std::string> chain;
    for (int i = 1; i < depth; ++i) {
      chain["/kits/rock/" + std::to_string(i) + ".sfz"] = "#include \"" + std::to_string(i + 1) + ".sfz\"";
    }
    chain["/kits/rock/" + std::to_string(depth) + ".sfz"] = "<region> key=1 sample=deep.wav";
    const KitRead read = ParseSfzKit("#include \"1.sfz\"", kPath, FakeFiles(chain).Reader());
    if (depth == 16) {
      EXPECT_TRUE(read.kit) << read.problem;
    } else {
      EXPECT_EQ(read.problem, "/kits/rock/16.sfz: line 1: #include nested more than 16 deep");
    }
  }
}

// The included files count toward one bound together: each read is asked
// for no more than is left of it.
TEST(SfzKitTest, IncludedFilesShareOneBound) {
  const std::string three_mib(3 * 1024 * 1024, ' ');
  std::map<std::string, std::string> files;
  std::string text = "<region> key=1 sample=a.wav\n";
  for (int i = 0; i < 6; ++i) {
    files["/kits/rock/" + std::to_string(i) + ".sfz"] = three_mib;
    text += "#include \"" + std::to_string(i) + ".sfz\"\n";
  }
  EXPECT_EQ(Problem(text, FakeFiles(files)),
            kPath + ": line 7: #include of /kits/rock/5.sfz: the kit's files pass 16777216 bytes together");
}

TEST(SfzKitTest, NotesWhatItDoesNotPlayOncePerOpcode) {
  const DrumKit kit = Read(
      "key=12\n"
      "<control> set_cc1=10 default_path=x/\n"
      "<curve> v000=0 v127=1\n"
      "<region> key=36 sample=a.wav tune=10 amp_velcurve_1=0.1 amp_velcurve_127=1\n"
      "<region> key=36 sample=b.wav tune=-5 trigger=release\n"
      "<region> key=37 sample=*sine\n"
      "<region> key=37\n"
      "<region> key=38 sample=c.wav trigger=sometimes ??? \n");
  EXPECT_EQ(KitText(kit),
            "Bass Drum 1 note 36: /kits/rock/x/a.wav vt1\n"
            "Acoustic Snare note 38: /kits/rock/x/c.wav vt1\n");
  EXPECT_EQ(kit.notes, (std::vector<std::string>{
                           "opcodes before the first header are passed over",
                           "the SFZ opcode set_ccN is not played",
                           "the SFZ header <curve> is not played, nor its opcodes",
                           "the SFZ opcode tune is not played",
                           "the SFZ opcode amp_velcurve_N is not played",
                           kPath + ": line 8: the SFZ opcode trigger has a value it cannot read, \"sometimes ???\": "
                                   "passed over",
                           "1 region with no sample, left out",
                           "1 region with a built-in sound (*sine, *noise...), left out",
                           "1 release region left out",
                       }));
}

TEST(SfzKitTest, NotesStopAfterForty) {
  std::string text = "<region> key=1 sample=a.wav";
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b : {'x', 'y'}) text += std::string(" ") + a + b + "=1";
  }
  const DrumKit kit = Read(text);
  ASSERT_EQ(kit.notes.size(), 41u);
  EXPECT_EQ(kit.notes[0], "the SFZ opcode ax is not played");
  EXPECT_EQ(kit.notes[40], "and more that is not played");
}

TEST(SfzKitTest, ProblemsOfTheFileItself) {
  EXPECT_EQ(Problem("<region> key=36 sample=a.wav\n<region key=37"), kPath + ": line 2: a header with no '>'");
  EXPECT_EQ(Problem(""), kPath + ": not a drum kit: no region plays a sample on a key");
  EXPECT_EQ(Problem("<region> sample=a.wav key=-1"), kPath + ": not a drum kit: no region plays a sample on a key");
  // 79 regions over every key give 10112 layers.
  std::string wide;
  for (int i = 0; i < 79; ++i) wide += "<region> sample=a.wav\n";
  EXPECT_EQ(Problem(wide), kPath + ": not a drum kit: its regions give more than 10000 samples over their keys");
  std::string many;
  for (int i = 0; i < 10001; ++i) many += "<region>";
  EXPECT_EQ(Problem(many), kPath + ": not a drum kit: more than 10000 regions");
  // Each #define doubles the value: the bound stops it long before memory does.
  std::string doubling = "#define $A0 xxxxxxxx\n";
  for (int i = 1; i < 40; ++i) {
    doubling += "#define $A" + std::to_string(i) + " $A" + std::to_string(i - 1) + "$A" + std::to_string(i - 1) + "\n";
  }
  EXPECT_EQ(Problem(doubling),
            kPath + ": line 15: the #define substitutions make a value longer than 65536 bytes");
}

}  // namespace
}  // namespace tamboro
