/*
 * Each test builds a KTB pattern in memory with KtbBuilder, passes it through LoadPatternBody and
 * compares the log, the console notes, the body and the problem text as whole strings. The
 * old-layout tests also show that a drum order moves sample names only, and never flags, hits or
 * the log. The refusal tests check that a refused pattern leaves both log and notes empty. The
 * file fixture at the end goes through ReadPatternBody on real files, for reading from disk and
 * for the refusals of missing, folder and oversized paths.
 */
#include "pattern/read_pattern_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "support/ktb_builder.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// LoadPatternBody takes the layout from new_layout, which is false here and true in kNew, and
// CheckPatternBody gets the whole header.
const PatternHeader kOld{false, 5, 0, 0};
const PatternHeader kNew{true, 10, 2, 0};

// The orders of the two kits old patterns were recorded with.
constexpr OldDrumOrder kPs3Order = {2, 3, 0, 1, 4};
// Load uses this order unless a test names another, so the new-layout tests pass it even though
// that layout ignores it.
constexpr OldDrumOrder k360Order = {3, 0, 2, 1, 4};

// Flattens a BodyResult into strings so that each expectation can compare a complete text, with an
// empty string for no problem and for no notes.
struct Loaded {
  BodyResult result;
  std::string log;
  std::string console;  // the notes as a plain console shows them
  std::string problem;  // its text, "" for none
};

// The default path "song.ktb" is the name every expected problem text in the refusal cases
// contains.
Loaded Load(const KtbBuilder& builder, const PatternHeader& header, const OldDrumOrder& order = k360Order,
            const std::string& path = "song.ktb") {
  Loaded out{LoadPatternBody(builder.Build(), path, header, order), "", "", ""};
  out.log = out.result.log;
  for (const std::string& note : out.result.notes) out.console += note;
  // The problem is rendered by KtbProblemText, the same text a user would see, so the cases pin
  // the wording too.
  if (out.result.problem) out.problem = KtbProblemText(*out.result.problem);
  return out;
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// With five named samples, the names first come joined on one line and then one per line. The
// twenty present flags follow, each after a line end: five "\n1" and fifteen "\n0". The last flag
// runs straight into "Drum 1: 2 hits".
TEST(ReadPatternBodyTest, OldLayoutLogEchoesNamesThenListsThemAndTheHits) {
  KtbBuilder ktb = KtbBuilder::OldLayout()
                       .Sample(0, "a.wav").Sample(1, "b.wav").Sample(2, "c.wav").Sample(3, "d.wav")
                       .Sample(4, "e.wav")
                       .Hits(0, {100, 50})
                       .Hits(2, {7});
  // kPs3Order reorders only the names in the body, so the log and the hits of drum 1 and drum 3
  // still follow the file.
  Loaded got = Load(ktb, kOld, kPs3Order);
  ASSERT_EQ(got.problem, "");
  EXPECT_EQ(got.log,
            "a.wavb.wavc.wavd.wave.wav"
            "a.wav\nb.wav\nc.wav\nd.wav\ne.wav\n"
            "\n1\n1\n1\n1\n1" + Repeat("\n0", 15) +
            "Drum 1: 2 hits\n100\n50\n"
            "Drum 2: 0 hits\n"
            "Drum 3: 1 hits\n7\n"
            "Drum 4: 0 hits\n"
            "Drum 5: 0 hits\n");
  // Said for each empty drum; plain lines show a repeat once.
  EXPECT_EQ(got.console, Repeat("\nDrum Stream Empty\n", 3));  // one note a drum; a plain console shows it once
  // Only drums 0 to 4 are looped over in the old layout, so drum_empty holds 0,1,0,1,1 and then
  // the untouched zeros of slots 5 to 9. The hits keep their file order, and 100 is the largest of
  // them.
  const PatternBody& body = got.result.body;
  EXPECT_EQ(body.hits[0], (std::vector<uint32_t>{100, 50}));
  EXPECT_EQ(body.hits[2], (std::vector<uint32_t>{7}));
  EXPECT_EQ(body.drum_empty, (std::array<uint8_t, 10>{0, 1, 0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(body.max_hit_time, 100u);
  // An old-layout pattern never sets the secondaries flag, so secondary5 stays 0.
  EXPECT_EQ(body.secondary5, 0);
}

// Slot i of the result takes the file name at place order[i]. kPs3Order {2,3,0,1,4} gives
// C,D,A,B,E. In the last case, places 9 and -1 lie outside 0..4, so slots 1 and 2 keep B and C.
TEST(ReadPatternBodyTest, OldLayoutOrderMovesTheNamesOnly) {
  struct Case {
    OldDrumOrder order;
    std::array<std::string, 5> names;
  } cases[] = {
      {kPs3Order, {"C", "D", "A", "B", "E"}},
      {k360Order, {"D", "A", "C", "B", "E"}},
      {kFileOrder, {"A", "B", "C", "D", "E"}},
      {{4, 9, -1, 0, 4}, {"E", "B", "C", "A", "E"}},  // a place outside the five keeps the drum's own
  };
  for (const Case& c : cases) {
    // An empty name in slot 1: its flag stays with the slot, only names move.
    Loaded got = Load(KtbBuilder::OldLayout().NameArea(std::string("A\0\0C\0D\0E\0", 9)), kOld, c.order);
    ASSERT_EQ(got.problem, "");
    const PatternBody& body = got.result.body;
    std::array<std::string, 5> expected = c.names;
    for (std::string& n : expected) n = n == "B" ? "" : n;
    EXPECT_EQ(std::vector<std::string>(body.samples.begin(), body.samples.begin() + 5),
              std::vector<std::string>(expected.begin(), expected.end()))
        << c.names[0];
    // Five names were ended by zero bytes, so exactly the first five slots are flagged; slot 5 is
    // not.
    EXPECT_EQ(body.sample_present[4], 1);
    EXPECT_EQ(body.sample_present[5], 0);
    // The log shows the file's order.
    EXPECT_EQ(got.log.substr(0, 11), "ACDEA\n\nC\nD\n");
  }
}

// Shows how the old name area is split: a 0xCC byte inside a name is dropped, two zero bytes in a
// row make an empty name, and text without an ending zero fills the slot but leaves it unflagged.
// Zeros beyond twenty flag all twenty slots and ignore what follows.
TEST(ReadPatternBodyTest, OldLayoutNameAreaRules) {
  struct Case {
    std::string area;
    std::vector<std::string> names;  // slots 0..n-1
    int present;                     // how many leading slots are flagged
  } cases[] = {
      {std::string("A\xCC" "B\0", 4), {"AB"}, 1},              // filler inside a name dropped
      {std::string("\xCC\xCCX\0\0Y\0", 7), {"X", "", "Y"}, 3},  // two zero bytes: an empty name
      {"abc", {"abc"}, 0},                                       // a name never ended
      {std::string(25, '\0') + "Z", {}, 20},                     // more than twenty names: the rest ignored
  };
  for (const Case& c : cases) {
    Loaded got = Load(KtbBuilder::OldLayout().NameArea(c.area), kOld, kPs3Order);
    ASSERT_EQ(got.problem, "");
    const PatternBody& body = got.result.body;
    // The PS2/PS3 order swaps slots 0/2 and 1/3; undo it to compare with the file order.
    std::array<std::string, 20> file_order = body.samples;
    // kPs3Order {2,3,0,1,4} swaps slot pairs 0/2 and 1/3, so applying the same two swaps again
    // restores the file order.
    std::swap(file_order[0], file_order[2]);
    std::swap(file_order[1], file_order[3]);
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(file_order[i], c.names[i]);
    // The flags are checked by index without undoing the order, since PutInDrumOrder moves only
    // samples and never sample_present.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(body.sample_present[i], i < c.present ? 1 : 0) << "slot " << i;
    EXPECT_EQ(body.samples[19], "");
  }
}

// In the new layout, a record whose name starts with lowercase "s" is blank: it is logged as
// Blank, its name is stored empty and its flag is 0. Of the ten on/off bytes, only those of drums
// 5 and 10 reach the body, and their exact values are kept. The log prints any nonzero byte as 1.
TEST(ReadPatternBodyTest, NewLayoutLogListsRecordsOnOffBytesAndHits) {
  KtbBuilder ktb = KtbBuilder::NewLayout()
                       .Sample(0, "Samples\\kick.wav")
                       .Sample(2, "S")           // the one-character name "S"
                       .Sample(3, "snare.wav")   // lowercase: blank
                       .Sample(19, "Sx")
                       .Secondary(0, 2)          // logged as 1, kept as 2
                       .Secondary(4, 1)
                       .Secondary(9, 2)
                       .Hits(0, {0, 500})
                       .Hits(1, {1500, 250})
                       .Trailer("ignored");
  Loaded got = Load(ktb, kNew);
  ASSERT_EQ(got.problem, "");
  std::string blanks;
  for (int j = 5; j <= 8; j += 2) {
    blanks += "Sample " + std::to_string(j) + ": Blank\nSample " + std::to_string(j + 1) +
              ": Blank\nSecondary On/Off: 0\n\n";
  }
  std::string middle;
  for (int j = 11; j <= 17; j += 2) {
    middle += "Sample " + std::to_string(j) + ": Blank\nSample " + std::to_string(j + 1) +
              ": Blank\nSecondary On/Off: 0\n\n";
  }
  EXPECT_EQ(got.log,
            "Sample 1: Samples\\kick.wav\nSample 2: Blank\nSecondary On/Off: 1\n\n"
            "Sample 3: S\nSample 4: Blank\nSecondary On/Off: 0\n\n" +
                blanks +
                "Sample 9: Blank\nSample 10: Blank\nSecondary On/Off: 1\n\n" + middle +
                "Sample 19: Blank\nSample 20: Sx\nSecondary On/Off: 1\n\n"
                "\n1\n0\n1" + Repeat("\n0", 16) + "\n1" +
                "Drum 1: 2 hits\n0\n500\n"
                "Drum 2: 2 hits\n1500\n250\n" +
                "Drum 3: 0 hits\nDrum 4: 0 hits\nDrum 5: 0 hits\nDrum 6: 0 hits\nDrum 7: 0 hits\n"
                "Drum 8: 0 hits\nDrum 9: 0 hits\nDrum 10: 0 hits\n");
  // Drums 1 and 2 have hits, so the other eight each add one note.
  EXPECT_EQ(got.console, Repeat("\nDrum Stream Empty\n", 8));
  const PatternBody& body = got.result.body;
  EXPECT_EQ(body.samples[0], "Samples\\kick.wav");
  EXPECT_EQ(body.samples[2], "S");
  EXPECT_EQ(body.samples[3], "");
  EXPECT_EQ(body.sample_present[3], 0);
  EXPECT_EQ(body.secondary5, 1);
  EXPECT_EQ(body.secondary10, 2);
  EXPECT_EQ(body.max_hit_time, 1500u);  // file order kept, largest found
  EXPECT_EQ(body.hits[1], (std::vector<uint32_t>{1500, 250}));
}

// A pattern with no hits at all still loads; every drum is then flagged empty, and the largest hit
// time stays at its start value of 0.
TEST(ReadPatternBodyTest, FileWithoutHitsHasEveryDrumEmpty) {
  Loaded got = Load(KtbBuilder::NewLayout(), kNew);
  ASSERT_EQ(got.problem, "");
  EXPECT_EQ(got.console, Repeat("\nDrum Stream Empty\n", 10));
  for (int d = 0; d < 10; ++d) EXPECT_TRUE(got.result.body.hits[d].empty());
  EXPECT_EQ(got.result.body.drum_empty, (std::array<uint8_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(got.result.body.max_hit_time, 0u);
}

// These are the limits that still load: a name of 189 characters, "S" followed by 188 x's, and a
// hit at exactly 21,600,000 ms, which is six hours. The refusal cases go one step past each of
// them.
TEST(ReadPatternBodyTest, LimitsThatStillLoad) {
  // The longest name a slot holds, and a hit at exactly six hours.
  Loaded got = Load(KtbBuilder::NewLayout().Sample(5, "S" + std::string(188, 'x')).Hits(3, {21'600'000, 1}), kNew);
  ASSERT_EQ(got.problem, "");
  EXPECT_EQ(got.result.body.samples[5].size(), 189u);
  EXPECT_EQ(got.result.body.max_hit_time, 21'600'000u);
}

TEST(ReadPatternBodyTest, RefusedPatternsNameTheFileAndThePlaceAndLogNothing) {
  // The byte offsets where the hit counts begin. Each empty drum adds a four-byte count, so in the
  // new layout new_hits + 38 passes nine counts (36 bytes) and ends 2 bytes into the count of drum
  // 10.
  const size_t old_hits = 980;
  const size_t new_hits = 3943;
  struct Case {
    const char* what;
    KtbBuilder ktb;
    PatternHeader header;
    OldDrumOrder order;
    std::string problem;
  } cases[] = {
      {"old, short name area", KtbBuilder::OldLayout().Truncate(500), kOld, k360Order,
       "KTB file is damaged: song.ktb ends inside the name area"},
      {"old, no first count", KtbBuilder::OldLayout().Truncate(old_hits + 2), kOld, k360Order,
       "KTB file is damaged: song.ktb ends inside the hit count of drum 1"},
      {"old, cut in hits", KtbBuilder::OldLayout().Hits(0, {1, 2}).Truncate(old_hits + 8), kOld, k360Order,
       "KTB file is damaged: song.ktb ends inside the hits of drum 1"},
      {"old, hostile count", KtbBuilder::OldLayout().HitCount(2, 4'000'000'000u), kOld, k360Order,
       "KTB file is damaged: song.ktb ends inside the hits of drum 3"},
      {"new, header", KtbBuilder::NewLayout().Truncate(5), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside the header"},
      {"new, record", KtbBuilder::NewLayout().Truncate(9 + 196 + 10), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside sample record 2"},
      {"new, on/off", KtbBuilder::NewLayout().Truncate(9 + 392), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside the secondary on/off byte of drum 1"},
      {"new, skipped field", KtbBuilder::NewLayout().Truncate(new_hits - 2), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside the field before the hits"},
      {"new, last count", KtbBuilder::NewLayout().Truncate(new_hits + 38), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside the hit count of drum 10"},
      {"new, count one too many", KtbBuilder::NewLayout().Hits(9, {5}).HitCount(9, 2), kNew, k360Order,
       "KTB file is damaged: song.ktb ends inside the hits of drum 10"},
      {"quote in a name", KtbBuilder::NewLayout().Sample(0, "S\"q.wav"), kNew, k360Order,
       "KTB file is refused: song.ktb: sample 1 (the first sample of drum 1) has a double quote or a "
       "control character in its name: S\"q.wav"},
      {"control character", KtbBuilder::NewLayout().Sample(3, "Sa\x07.wav"), kNew, k360Order,
       "KTB file is refused: song.ktb: sample 4 (the secondary sample of drum 2) has a double quote or a "
       "control character in its name: Sa\\x07.wav"},
      {"record without zero", KtbBuilder::NewLayout().Sample(5, "S" + std::string(195, 'x')), kNew, k360Order,
       "KTB file is refused: song.ktb: sample 6 (the secondary sample of drum 3) has a name longer than 189 "
       "characters"},
      {"old, long name", KtbBuilder::OldLayout().Sample(0, std::string(190, 'y')), kOld, kPs3Order,
       "KTB file is refused: song.ktb: the sample of drum 3 has a name longer than 189 characters"},
      {"beyond six hours", KtbBuilder::OldLayout().Hits(1, {5, 21'600'001}), kOld, k360Order,
       "KTB file is refused: song.ktb: drum 2 has a hit at 21600001 ms, more than six hours (21600000 ms) "
       "into the recording"},
  };
  // Whatever the reason for refusal, the log and console must both stay empty.
  for (const Case& c : cases) {
    Loaded got = Load(c.ktb, c.header, c.order);
    EXPECT_EQ(got.problem, c.problem) << c.what;
    EXPECT_EQ(got.log, "") << c.what;
    EXPECT_EQ(got.console, "") << c.what;
  }
}

// A blank new-layout record, here "s" followed by a quote, and the sixth old-layout name are never
// checked. Their bad characters therefore do not refuse the pattern.
TEST(ReadPatternBodyTest, UnusedRecordsAreNotChecked) {
  // A blank record's bytes and the old layout's extra names never reach a
  // command line.
  Loaded got = Load(KtbBuilder::NewLayout().Sample(2, "s\"\x01"), kNew);
  EXPECT_EQ(got.problem, "");
  got = Load(KtbBuilder::OldLayout().NameArea(std::string("a\0b\0c\0d\0e\0\"\x01\0", 13)), kOld);
  EXPECT_EQ(got.problem, "");
}

class ReadPatternBodyFileTest : public ::testing::Test {
 protected:

  // The problem's text, "" for none.
  std::string Problem(const BodyResult& r) { return r.problem ? KtbProblemText(*r.problem) : ""; }

  testing::TestFolder folder_;
  // The fixture's folder in the platform's native form, so joined paths and expected texts match
  // what the reader reports.
  const std::filesystem::path dir_ = testing::TestFolder::Native(folder_.path());
};

TEST_F(ReadPatternBodyFileTest, ReadsTheFileFromDisk) {
  std::string path = (dir_ / "song.ktb").string();
  KtbBuilder::OldLayout().Sample(4, "e.wav").Hits(4, {3, 9}).WriteTo(path);
  BodyResult r = ReadPatternBody(path, kOld, kFileOrder);
  ASSERT_EQ(Problem(r), "");
  EXPECT_EQ(r.body.samples[4], "e.wav");
  EXPECT_EQ(r.body.hits[4], (std::vector<uint32_t>{3, 9}));
}

TEST_F(ReadPatternBodyFileTest, OpenErrorsAndHugeFilesAreRefused) {
  const std::string gone = (dir_ / "gone.ktb").string();
  const std::string huge = (dir_ / "huge.ktb").string();
  KtbBuilder::OldLayout().WriteTo(huge);
  // The file is made one byte larger than 64 MiB, so it is refused on size before its contents are
  // read.
  std::filesystem::resize_file(huge, (64u << 20) + 1);  // sparse: cheap to make
  for (const auto& [path, problem] : std::vector<std::pair<std::string, std::string>>{
           {gone, "Error opening KTB file: " + gone + ": No such file or directory"},
           {dir_.string(), "Error opening KTB file: " + dir_.string() + ": a folder, not a regular file"},
           {huge, "KTB file is refused: " + huge + ": larger than 64 MiB, far more than any recording holds"},
       }) {
    BodyResult r = ReadPatternBody(path, kOld, kFileOrder);
    EXPECT_EQ(Problem(r), problem);
    EXPECT_EQ(r.log, "");
    EXPECT_TRUE(r.notes.empty());
  }
}

}  // namespace
}  // namespace tamboro
