// --info and --json: what a pattern holds, without rendering it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ktb_builder.h"
#include "support/missing_tool.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/sound_files.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;

// What a command prints, errors included.
std::string Output(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char line[512];
  while (std::fgets(line, sizeof line, p)) out += line;
  pclose(p);
  return out;
}

// A value of the JSON, as Python's own reader reads it: `expression` is
// Python over `d`, the parsed document.
std::string FromJson(const std::string& json_file, const std::string& expression) {
  std::string out = Output(std::string(testing::kPython) + " -c 'import json,sys; d=json.load(open(sys.argv[1])); print(" +
                           expression + ")' '" + json_file + "'");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A new-layout pattern whose drum 1 plays a kick, or a rim shot as its
// secondary sample, at 0, 500, 1000 and 1500 ms; both samples in the folder.
KtbBuilder KickAndRim(ProgramFolder& folder) {
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  folder.WriteFile("Samples/rim.wav", testing::WavBytes(testing::DecayingClick()));
  KtbBuilder pattern = KtbBuilder::NewLayout();
  pattern.Sample(0, "Samples\\kick.wav").Sample(1, "Samples\\rim.wav").Hits(0, {0, 500, 1000, 1500});
  return pattern;
}

TEST(InfoE2eTest, NewLayoutAsTextAndJsonWithAMissingSample) {
  ASSERT_TRUE(testing::RequireTool(testing::kPython, "python3"));
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile(
      "song.ktb", KtbBuilder::NewLayout()
                      .Sample(0, "Samples\\kick.wav")
                      .Sample(2, "Samples\\gone.wav")
                      .Secondary(4, 1)
                      .Hits(0, {0, 500, 1000, 1500, 2000, 2500})
                      .Hits(1, {250, 750})
                      .Hits(4, {400, 1200, 1800})
                      .Build());
  const ProgramRun text = folder.Run({"--info", pattern});
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_EQ(text.out.find("\x1b["), std::string::npos);
  for (const std::string& part :
       {std::string("Layout: new (10 drums)\n"),
        "Drum 1: 6 hit(s), first at 0 ms, last at 2500 ms\n  sample: Samples\\kick.wav\n      " + folder.dir() +
            "Samples/kick.wav: WAV (Microsoft), 44100 Hz, 1 channel, ",
        "  sample: Samples\\gone.wav\n      cannot be used (tried " + folder.dir() + "Samples/gone.wav): no such file\n",
        std::string("  secondary windows for its half: 400-1200 ms 1800-400000 ms\n"),
        std::string("Output: 5.0 s\n")}) {
    EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n---\n" << text.out;
  }
  EXPECT_FALSE(folder.Exists("ktblog.txt"));  // a look writes no log

  const ProgramRun json = folder.Run({"--json", pattern});
  const std::string file = folder.WriteFile("info.json", json.out);
  EXPECT_EQ(FromJson(file, R"(d["layout"], d["drums"], d["output_seconds"])"), "new 10 5.0");
  EXPECT_EQ(FromJson(file, R"(d["drum_list"][0]["sample"]["rate"], d["drum_list"][0]["hits"])"), "44100 6");
  EXPECT_EQ(FromJson(file, R"(d["drum_list"][1]["sample"]["problem"])"), "no such file");
  EXPECT_EQ(FromJson(file, R"(d["drum_list"][4]["secondary_windows"][0]["to_ms"])"), "1200");
  EXPECT_EQ(FromJson(file, R"(round(d["tempo_bpm"]))"), "120");
}

// Drum 5's on/off byte is 2: its hits are heard and its times still make the
// windows of its half, as the render plays them. --info, --json and --plot
// show the same windows, and the plot marks the hits inside them.
TEST(InfoE2eTest, AnOnOffByteOfTwoShowsTheWindowsTheRenderUses) {
  ASSERT_TRUE(testing::RequireTool(testing::kPython, "python3"));
  ASSERT_TRUE(testing::RequireTool("rsvg-convert", "librsvg2-bin"));
  ProgramFolder folder;
  const std::string pattern = folder.WriteFile(
      "song.ktb",
      KickAndRim(folder).Sample(8, "Samples\\kick.wav").Secondary(4, 2).Hits(4, {900, 1100, 1400}).Build());
  const std::string svg = folder.Path("song.svg");
  const ProgramRun text = folder.Run({"--info", "--plot", svg, pattern});
  const std::string drum5 = "Drum 5: 3 hit(s), first at 900 ms, last at 1400 ms\n";
  const std::string windows = "  secondary windows for its half: 900-1100 ms 1400-400000 ms\n";
  const size_t at = text.out.find(drum5);
  ASSERT_NE(at, std::string::npos) << text.out;
  EXPECT_LT(text.out.find(windows, at), text.out.find("Drum 6:", at)) << text.out;

  const std::string file = folder.WriteFile("info.json", folder.Run({"--json", pattern}).out);
  const std::string want = "[(900, 1100), (1400, 400000)]";
  EXPECT_EQ(FromJson(file, R"([(w["from_ms"], w["to_ms"]) for w in d["drum_list"][4]["secondary_windows"]])"), want);

  // The picture: the five lanes of the half shaded at the same windows,
  // drum 1's hits inside them marked as secondary; drum 5's hits heard, so
  // marked as hits.
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "spans = [(int(e.get('data-from-ms')), int(e.get('data-to-ms')))\n"
      "         for e in r.iter() if e.get('class') == 'window']\n"
      "print(sorted(set(spans)), len(spans))\n"
      "for drum in ('1', '5'):\n"
      "    print(' '.join('%s:%s' % (e.get('data-ms'), e.tag.split('}')[1]) for e in r.iter()\n"
      "                   if e.get('data-drum') == drum))\n";
  const std::string script_path = folder.WriteFile("read.py", script);
  EXPECT_EQ(Output(std::string(testing::kPython) + " '" + script_path + "' '" + svg + "'"),
            want + " 10\n0:circle 500:circle 1000:rect 1500:rect\n900:circle 1100:circle 1400:circle\n");
  EXPECT_EQ(std::system(("rsvg-convert '" + svg + "' -o '" + folder.Path("song.png") + "'").c_str()), 0);
}

TEST(InfoE2eTest, OldLayoutNamesItsKit) {
  ProgramFolder folder;
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern =
      folder.WriteFile("old.ktb", KtbBuilder::OldLayout().Sample(3, "Samples\\kick.wav").Hits(0, {100}).Build());
  const ProgramRun text = folder.Run({"--info", pattern});
  EXPECT_NE(text.out.find("Layout: old (5 drums), kit 360\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Drum 1: 1 hit(s), first at 100 ms, last at 100 ms\n  sample: Samples\\kick.wav\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Tempo: too few hits to estimate\n"), std::string::npos);
}

// --plot: an SVG that an XML reader takes, with a mark at each hit's place,
// and that rsvg-convert renders.
TEST(InfoE2eTest, PlotMarksEveryHitWhereItIs) {
  ASSERT_TRUE(testing::RequireTool(testing::kPython, "python3"));
  ASSERT_TRUE(testing::RequireTool("rsvg-convert", "librsvg2-bin"));
  ProgramFolder folder;
  const std::string pattern =
      folder.WriteFile("song.ktb", KickAndRim(folder).Secondary(4, 1).Hits(4, {900, 1100}).Build());
  const std::string svg = folder.Path("song.svg");
  const ProgramRun run = folder.Run({"--info", "--plot", svg, pattern});
  EXPECT_NE(run.out.find("\n\nPicture: " + svg + "\n"), std::string::npos) << run.out;
  // Read by Python's XML reader: drum 1's marks at its hits, in time order
  // left to right, the one in the window (1000 ms) marked as secondary.
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "marks = [(int(e.get('data-ms')), e.tag.split('}')[1], float(e.get('cx') or e.get('x')))\n"
      "         for e in r.iter() if e.get('data-drum') == '1']\n"
      "print(' '.join('%d:%s' % (ms, tag) for ms, tag, x in marks))\n"
      "xs = [x for ms, tag, x in sorted(marks)]\n"
      "print(xs == sorted(xs) and len(set(xs)) == len(xs))\n";
  const std::string script_path = folder.WriteFile("read.py", script);
  EXPECT_EQ(Output(std::string(testing::kPython) + " '" + script_path + "' '" + svg + "'"), "0:circle 500:circle 1000:rect 1500:circle\nTrue\n");
  const std::string png = folder.Path("song.png");
  EXPECT_EQ(std::system(("rsvg-convert '" + svg + "' -o '" + png + "'").c_str()), 0);
  EXPECT_TRUE(folder.Exists("song.png"));
}

}  // namespace
}  // namespace tamboro
