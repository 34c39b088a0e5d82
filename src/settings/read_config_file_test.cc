/*
 * Checks ReadConfigText against texts held in memory, and ReadConfigFile against real files in a
 * test folder. Each test loops over a table of cases and compares the expected strings with views
 * of a ConfigResult flattened by small helpers: Describe or Flags for the settings, Console for
 * the notes, Warnings for the warnings. Each failure carries the case's label. Bal, BadBal and
 * Reused build the log lines that ReadBalance writes. kFull is a complete file that several cases
 * reuse whole, cut or with CRLF line ends.
 */
#include "settings/read_config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "support/special_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

// Everything the reader may set, in one line; "kit=-" when the file names no kit.
std::string Describe(const ConfigResult& r) {
  const Settings& s = r.settings;
  std::ostringstream out;
  out << "kit=" << (r.kit_map ? std::to_string(*r.kit_map) : "-") << " format=" << s.output_format
      << " stereo=" << int(s.stereo) << " reverse=" << int(s.reverse) << " reverb=" << int(s.reverb) << " pans=";
  // Each pan text is followed by a comma, so ten pans end with a trailing comma, as kFullPans and
  // kStartPans do.
  for (const PanMapEntry& e : s.pan_map) out << e.pan_text << ",";
  return out.str();
}

// The notes as a plain console shows them, "<kit map>" where the kit's rule
// has its say.
std::string Console(const ConfigResult& r) {
  std::string text;
  // A kit-map note has empty text, so a marker stands in its place and the expected console still
  // shows where the kit map was noted in reading order.
  for (const ConfigNote& note : r.notes) text += note.kind == ConfigNoteKind::kKitMap ? "<kit map>" : note.text;
  return text;
}

// The warnings, one a line.
std::string Warnings(const ConfigResult& r) {
  std::string text;
  // Each warning gets one line end here, while its console note has one on each side.
  for (const ConfigWarning& w : r.warnings) text += ConfigWarningText(w) + "\n";
  return text;
}

std::string Bal(int drum, const std::string& text) {
  // A drum whose balance follows an equals sign logs "bal=" first; a valid one then logs its pan.
  // The drum number counts from 0, as ReadBalance does, so the file's "Drum1=" logs as Drum 0.
  return "bal=" + text + "\nDrum " + std::to_string(drum) + " pan=" + text + "\n";
}
std::string BadBal(int drum, const std::string& text) {
  // An invalid text is still logged on its "bal=" line, but the pan line says the centre channel
  // is used, and the next drum falls back to "0.0".
  return "bal=" + text + "\nDrum " + std::to_string(drum) + " pan=Invalid, using center channel\n";
}
// Drums whose equals sign the file no longer holds take the text before.
std::string Reused(int from, const std::string& text) {
  std::string out;
  // These drums log no "bal=" line, because ReadBalance found no equals sign for them; the loop
  // stops at 10, the size of a PanMap.
  for (int d = from; d < 10; ++d) out += "Drum " + std::to_string(d) + " pan=" + text + "\n";
  return out;
}

// Fifteen lines in reading order. The labels are never matched: only what follows each equals sign
// counts, so any label would do. Format 2 is logged as "Format WAV".
const std::string kFull =
    "Kitmap=1\nFormat=2\nStereo=1\n"
    "Drum1=0.0\nDrum2=-0.5\nDrum3=1\nDrum4=0.25\nDrum5=-1\n"
    "Drum6=1.0\nDrum7=-1.0\nDrum8=.5\nDrum9=0\nDrum10=0.75\n"
    "Reverse=0\nReverb=1\n";
// The log lines kFull's ten balances produce, drums 0 to 9, every one valid.
const std::string kFullBalances = Bal(0, "0.0") + Bal(1, "-0.5") + Bal(2, "1") + Bal(3, "0.25") + Bal(4, "-1") +
                                  Bal(5, "1.0") + Bal(6, "-1.0") + Bal(7, ".5") + Bal(8, "0") + Bal(9, "0.75");
const std::string kFullPans = "0.0,-0.5,1,0.25,-1,1.0,-1.0,.5,0,0.75,";
const std::string kChecking = "\nChecking config file\n";
const std::string kKitMap = "<kit map>";
const std::string kTooMany = "\nToo many numbers for balance\n";
// The pan text every PanMapEntry starts with, for all ten drums.
const std::string kStartPans = "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,";

// Inserts a CR before each LF. The step of 2 moves past the inserted CR and its LF so the same LF
// is not found again: "a\nb\n" becomes "a\r\nb\r\n".
std::string Crlf(std::string text) {
  for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos; i += 2) text.insert(i, "\r");
  return text;
}

// Each case checks the settings, the log, the console and the warnings together. In the CR case,
// "d1=" is followed by a line end, so the balance text is "\n". A lone CR before "0.5" stays in
// the text and makes it invalid. In the shifted-file case, a kit map that is not a flag digit
// makes every later setting take the value meant for a setting further down.
TEST(ReadConfigTextTest, ReadingRules) {
  struct Case {
    const char* what;
    std::string text;
    std::string settings;
    std::string log;
    std::string console;  // after "Checking config file"
    std::string warnings = "";
  } cases[] = {
      {"full file", kFull, "kit=1 format=2 stereo=1 reverse=0 reverb=1 pans=" + kFullPans,
       "\nFormat WAV\n" + kFullBalances + "Reverse Disabled\nReverb Enabled\n", kKitMap},
      {"CRLF lines read as LF", Crlf(kFull), "kit=1 format=2 stereo=1 reverse=0 reverb=1 pans=" + kFullPans,
       "\nFormat WAV\n" + kFullBalances + "Reverse Disabled\nReverb Enabled\n", kKitMap},
      {"only a CR right before an LF is dropped", "k=1\r\nf=1\r\ns=0\r\nd1=\r\nd2=\r0.5\r\n",
       "kit=1 format=1 stereo=0 reverse=0 reverb=0 pans=" + kStartPans,
       "\nFormat MP3\n" + BadBal(0, "\n") + BadBal(1, "\r0.5") + Reused(2, "0.0"), kKitMap},
      {"360 kit map", "k=0\nf=3\ns=0\n", "kit=0 format=3 stereo=0 reverse=0 reverb=0 pans=" + kStartPans,
       "\nFormat AIFF\n" + Reused(0, "0.0"), kKitMap},
      {"balance texts",
       "k=1\nf=0\ns=0\n"
       "d1=   -0.25\n"   // blanks skipped
       "d2=\t0.5\n"      // a tab starts the text
       "d3=\nd4=0.5\n"   // the line end starts the text; the next label's first letter ends it
       "d5=-0.125\n"     // six characters: used whole, with the message
       "d6=-0.1250\n"    // cut to six
       "d7=1.5\nd8=-2\n"
       "d9=0.5.5\n"      // passes: its leading number is 0.5
       "d10=-1\nr=1\nv=0\n",
       "kit=1 format=0 stereo=0 reverse=1 reverb=0 pans=-0.25,0.0,0.0,0.5,-0.125,-0.125,0.0,0.0,0.5.5,-1,",
       "\nFormat User Select\n" + Bal(0, "-0.25") + BadBal(1, "\t0.5") + BadBal(2, "\n") + Bal(3, "0.5") +
           Bal(4, "-0.125") + Bal(5, "-0.125") + BadBal(6, "1.5") + BadBal(7, "-2") + Bal(8, "0.5.5") +
           Bal(9, "-1") + "Reverse Enabled\nReverb Disabled\n",
       // An invalid balance clears the status area and says nothing.
       kKitMap + kTooMany + kTooMany},
      {"file ends after stereo", "k=1\nf=1\ns=1\nReverse", "kit=1 format=1 stereo=1 reverse=0 reverb=0 pans=" + kStartPans,
       "\nFormat MP3\n" + Reused(0, "0.0"), kKitMap},
      {"last balance ends the file", "k=1\nf=1\ns=0\nd1=1\nd2=0.5",
       "kit=1 format=1 stereo=0 reverse=0 reverb=0 pans=1,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,",
       "\nFormat MP3\n" + Bal(0, "1") + Bal(1, "0.5") + Reused(2, "0.5"), kKitMap},
      {"invalid last balance centres the rest", "k=1\nf=1\ns=0\nd1=0.5\nd2=9",
       "kit=1 format=1 stereo=0 reverse=0 reverb=0 pans=0.5,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,",
       "\nFormat MP3\n" + Bal(0, "0.5") + BadBal(1, "9") + Reused(2, "0.0"), kKitMap},
      {"equals sign ends the file", "k=1\nf=1\ns=0\nd1=", "kit=1 format=1 stereo=0 reverse=0 reverb=0 pans=" + kStartPans,
       "\nFormat MP3\n" + BadBal(0, "") + Reused(1, "0.0"), kKitMap},
      {"a bad single-character value shifts every later setting", "Kitmap=x\n" + kFull.substr(9),
       // kit takes stereo's 1, format drum 1's 0, stereo drum 2's -0.5's 0, drum i drum i+3's value.
       "kit=1 format=0 stereo=0 reverse=0 reverb=0 pans=1,0.25,-1,1.0,-1.0,.5,0,0.75,0,1,",
       "\nFormat User Select\n" + Bal(0, "1") + Bal(1, "0.25") + Bal(2, "-1") + Bal(3, "1.0") + Bal(4, "-1.0") +
           Bal(5, ".5") + Bal(6, "0") + Bal(7, "0.75") + Bal(8, "0") + Bal(9, "1"),
       "\ntamboro.cfg line 1: kit map \"x\" is not 1 or 0: read as 1 (from line 3)\n" + kKitMap +
           "\ntamboro.cfg line 5: stereo \"-0.5\" is not 1 or 0: read as 0 (from line 5)\n",
       "tamboro.cfg line 1: kit map \"x\" is not 1 or 0: read as 1 (from line 3)\n"
       "tamboro.cfg line 5: stereo \"-0.5\" is not 1 or 0: read as 0 (from line 5)\n"},
      {"empty file", "", "kit=- format=0 stereo=0 reverse=0 reverb=0 pans=" + kStartPans, Reused(0, "0.0"), ""},
  };
  // The empty file still yields the "Checking" note and the log lines for ten reused centre pans,
  // but no kit map, since no equals sign is found.
  for (const Case& c : cases) {
    const ConfigResult r = ReadConfigText(c.text);
    EXPECT_EQ(Describe(r), c.settings) << c.what;
    EXPECT_EQ(r.log, c.log) << c.what;
    // Read notes "Checking config file" before looking for any setting, so every console starts
    // with it.
    EXPECT_EQ(Console(r), kChecking + c.console) << c.what;
    EXPECT_EQ(Warnings(r), c.warnings) << c.what;
  }
}

// Valid texts are kept exactly as written; invalid ones leave the drum at "0.0". Only the number
// strtod reads from the start counts: "1.5.5" reads as 1.5, which is out of range, while "--1" and
// "." read no number and so count as 0.
TEST(ReadConfigTextTest, BalanceRangeAndForms) {
  struct Case {
    std::string value;
    bool valid;
  } cases[] = {{"1", true},   {"-1", true},   {"1.0", true},  {"-1.0", true}, {"0", true},   {".5", true},
               {"1.5", false}, {"-2", false}, {"1.01", false}, {"1.5.5", false},
               // Only the leading number counts, as the pan step reads it.
               {"-", true},    {".", true},    {"-.", true},   {"--1", true},  {"1-", true},  {"0.5.5", true}};
  for (const Case& c : cases) {
    // The line end after the value ends the balance text, since it is not a digit, '-' or '.'.
    // Every value here is under six characters, so none is cut.
    const ConfigResult r = ReadConfigText("k=0\nf=0\ns=0\nd=" + c.value + "\n");
    EXPECT_EQ(r.settings.pan_map[0].pan_text, c.valid ? c.value : "0.0") << c.value;
  }
}

TEST(ReadConfigTextTest, FormatsAndTheirLogLines) {
  struct Case {
    std::string value;
    int format;
    std::string line;
  } cases[] = {{"0", 0, "Format User Select"}, {"1", 1, "Format MP3"},  {"2", 2, "Format WAV"},
               {"3", 3, "Format AIFF"},        {"4", 4, "Format FLAC"}, {"5", 5, "Format Ogg Vorbis"},
               {"6 5", 5, "Format Ogg Vorbis"}};  // a digit of no format is passed over
  for (const Case& c : cases) {
    const ConfigResult r = ReadConfigText("k=0\nf=" + c.value + "\ns=0\n");
    EXPECT_EQ(r.settings.output_format, c.format) << c.value;
    // The format's log line comes before any balance lines, wrapped in line ends, so the first
    // line of the log identifies the format read. Only the format and this line are checked, not
    // any warnings.
    EXPECT_EQ(r.log.substr(0, c.line.size() + 2), "\n" + c.line + "\n") << c.value;
  }
}

// A file as the default one is laid out: the kit map on line 1, the format
// on 2, stereo on 3, the balances on 4 to 13, reverse on 14, reverb on 15.
std::string Laid(const std::string& kit, const std::string& format, const std::string& stereo,
                 const std::string& reverse, const std::string& reverb) {
  std::string text = "Kit map = " + kit + "\nOutput format = " + format + "\nStereo = " + stereo + "\n";
  for (int drum = 1; drum <= 10; ++drum) text += "Drum " + std::to_string(drum) + " balance = 0.0\n";
  // No line end follows the reverb value unless the value carries one, so some cases test a word
  // that ends the file.
  return text + "Reverse = " + reverse + "\nReverb = " + reverb;
}

// Like Describe without the pans: the balances matter only for keeping the equals signs in step.
std::string Flags(const ConfigResult& r) {
  std::ostringstream out;
  out << "kit=" << (r.kit_map ? std::to_string(*r.kit_map) : "-") << " format=" << r.settings.output_format
      << " stereo=" << int(r.settings.stereo) << " reverse=" << int(r.settings.reverse)
      << " reverb=" << int(r.settings.reverb);
  return out.str();
}

// A word counts only where it stands whole right after the equals sign and
// its blanks; anything else is read as ever, and a warning says how.
TEST(ReadConfigTextTest, WordsForFlagsAndFormats) {
  struct Case {
    const char* what;
    std::string text;
    std::string flags;
    std::string warnings = "";
  } cases[] = {
      {"on, yes, true", Laid("on", "1", "YES", "True", "true"), "kit=1 format=1 stereo=1 reverse=1 reverb=1"},
      {"off, no, false", Laid("OFF", "0", "no", "False", "off\n"), "kit=0 format=0 stereo=0 reverse=0 reverb=0"},
      {"format words", Laid("0", "wav", "1", "0", "0"), "kit=0 format=2 stereo=1 reverse=0 reverb=0"},
      {"after a tab", "k=0\nf=\tFlac\n", "kit=0 format=4 stereo=0 reverse=0 reverb=0"},
      {"mp3 holds a digit", "k=0\nf=mp3 \n", "kit=0 format=1 stereo=0 reverse=0 reverb=0"},
      {"ogg at the end of the file", "k=0\nf=OGG", "kit=0 format=5 stereo=0 reverse=0 reverb=0"},
      {"CRLF", Crlf(Laid("off", "aiff", "on", "yes", "no")), "kit=0 format=3 stereo=1 reverse=1 reverb=0"},
      {"files that read fine stay silent", Laid("1 (PS3)", "2 wav", "0 off", "1", "0"),
       "kit=1 format=2 stereo=0 reverse=1 reverb=0"},
      {"a word in the next label does not count", "k=\nOn or off = 0\n", "kit=0 format=0 stereo=0 reverse=0 reverb=0",
       "tamboro.cfg line 1: kit map \"\" is not 1 or 0: read as 0 (from line 2)\n"},
      {"an unknown word reads on to the next digit", Laid("0", "1", "1", "maybe", "1"),
       "kit=0 format=1 stereo=1 reverse=1 reverb=0",
       "tamboro.cfg line 14: reverse \"maybe\" is not 1 or 0: read as 1 (from line 15)\n"},
      {"the same in CRLF", Crlf(Laid("0", "1", "1", "maybe", "1\n")), "kit=0 format=1 stereo=1 reverse=1 reverb=0",
       "tamboro.cfg line 14: reverse \"maybe\" is not 1 or 0: read as 1 (from line 15)\n"},
      {"a word not whole", Laid("0", "1", "onward", "off1", "0"), "kit=0 format=1 stereo=1 reverse=1 reverb=0",
       "tamboro.cfg line 3: stereo \"onward\" is not 1 or 0: read as 1 (from line 4)\n"
       "tamboro.cfg line 14: reverse \"off1\" is not 1 or 0: read as 1 (from line 14)\n"},
      {"another setting's word", "k=0\nf=yes\n2\ns=wav\n0", "kit=0 format=2 stereo=0 reverse=0 reverb=0",
       "tamboro.cfg line 2: output format \"yes\" is not 0, 1, 2, 3, 4 or 5: read as 2 (from line 3)\n"
       "tamboro.cfg line 4: stereo \"wav\" is not 1 or 0: read as 0 (from line 5)\n"},
      {"nothing follows", Laid("0", "1", "1", "0", "maybe"), "kit=0 format=1 stereo=1 reverse=0 reverb=0",
       "tamboro.cfg line 15: reverb \"maybe\" is not 1 or 0: nothing read (no 1 or 0 follows)\n"},
      {"what is shown of the value", "k=\x01y\x80  \n1\nf=" + std::string(50, 'x') + "\n2",
       "kit=1 format=2 stereo=0 reverse=0 reverb=0",
       "tamboro.cfg line 1: kit map \"\\x01y\\x80\" is not 1 or 0: read as 1 (from line 2)\n"
       "tamboro.cfg line 3: output format \"" + std::string(40, 'x') +
           "...\" is not 0, 1, 2, 3, 4 or 5: read as 2 (from line 4)\n"},
  };
  for (const Case& c : cases) {
    const ConfigResult r = ReadConfigText(c.text);
    EXPECT_EQ(Flags(r), c.flags) << c.what;
    EXPECT_EQ(Warnings(r), c.warnings) << c.what;
    // Each warning is also a console note, in reading order.
    std::string noted;
    for (const ConfigNote& note : r.notes) {
      // A warning note's text is "\n" + warning + "\n". Dropping the leading line end makes the
      // concatenated notes match Warnings() exactly.
      if (note.kind == ConfigNoteKind::kWarning) noted += note.text.substr(1);
    }
    EXPECT_EQ(noted, c.warnings) << c.what;
  }
}

// folder_ holds the files the tests create; dir_ is its path in the form TestFolder::Native gives,
// used to build the file paths.
class ReadConfigFileTest : public ::testing::Test {
 protected:
  testing::TestFolder folder_;
  const std::filesystem::path dir_ = testing::TestFolder::Native(folder_.path());
};

TEST_F(ReadConfigFileTest, ReadsTheFileAsTextAndNamesItInWarnings) {
  const std::string path = (dir_ / "home.cfg").string();
  // The file is written in binary, so its CRLFs reach the reader unchanged. "stray = x" comes
  // after reverb, and nothing is read after reverb, so it draws no warning.
  std::ofstream(path, std::ios::binary) << Crlf(kFull) << "stray = x\n";
  const ConfigResult r = ReadConfigFile(path);
  ASSERT_FALSE(r.problem.has_value());
  EXPECT_EQ(Console(r), kChecking + kKitMap);
  EXPECT_EQ(r.log, "\nFormat WAV\n" + kFullBalances + "Reverse Disabled\nReverb Enabled\n");
  EXPECT_EQ(r.settings.reverb, 1);
  EXPECT_EQ(Warnings(r), "");  // only the fifteen settings are read

  std::ofstream(path, std::ios::binary) << "Kit map = 2\n1";
  // Rewriting the same path replaces the file's text. The warning names the file by its name
  // alone, "home.cfg", not by its full path.
  EXPECT_EQ(Warnings(ReadConfigFile(path)), "home.cfg line 1: kit map \"2\" is not 1 or 0: read as 1 (from line 2)\n");
}

// Four refusals: a missing file, a file one byte over kMaxConfigBytes, the folder itself, and a
// named pipe.
TEST_F(ReadConfigFileTest, WhatCannotBeOpenedSaysWhyAndReadsNothing) {
  const std::string missing = (dir_ / "tamboro.cfg").string();
  const testing::NamedPipe pipe(folder_.path(), "fifo.cfg");
  const std::string& fifo = pipe.path();
  const std::string huge = (dir_ / "huge.cfg").string();
  std::ofstream(huge, std::ios::binary) << std::string(kMaxConfigBytes + 1, ' ');
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {missing, "Error opening config file: " + missing + ": No such file or directory"},
           {huge, "Error reading config file: " + huge + ": larger than 1048576 bytes, far more than its settings need"},
           {dir_.string(), "Error opening config file: " + dir_.string() + ": a folder, not a regular file"},
           {fifo, "Error opening config file: " + fifo + ": a pipe (FIFO), not a regular file"},
       }) {
    // A refused file yields a fresh result built before any reading, so even the "Checking" note
    // is absent and the log is empty.
    const ConfigResult r = ReadConfigFile(path);
    ASSERT_TRUE(r.problem.has_value()) << path;
    EXPECT_EQ(ConfigProblemText(*r.problem), text);
    EXPECT_EQ(r.log, "");
    EXPECT_TRUE(r.notes.empty());
  }
}

}  // namespace
}  // namespace tamboro
