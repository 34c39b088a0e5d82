/*
 * Tests ParseArguments, BuildRequest and HelpText through tables of cases. Each case feeds an
 * argument list, most with "s.ktb" appended as the pattern, and checks either the whole error
 * message or the options and leftover arguments that result. Where a setting only takes its final
 * shape in the render request, the parse is passed on to BuildRequest and the request is checked
 * instead. Every message is compared word for word, so a reworded message in the parser must be
 * reworded here too.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/request.h"
#include "settings/output_format.h"

namespace tamboro {
namespace {

// Options come first; the first argument that is not one ends them, so the
// original forms mean what they always meant.
TEST(OptionsTest, OptionsComeFirstAndTheOriginalFormsStayAsTheyWere) {
  // One case: the arguments, what must be left in `rest`, and three options to check. "song.ktb
  // --stems" keeps --stems in rest, because nothing after the pattern is read as an option.
  // "-qo/x" bundles a flag with an attached value. "--" lets "-odd.ktb" be the pattern. An empty
  // list still parses and leaves rest empty.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> rest;
    bool quiet, stems;
    std::string output;
  } cases[] = {
      {{"song.ktb", "2", "1"}, {"song.ktb", "2", "1"}, false, false, ""},
      {{"song.ktb", "-1"}, {"song.ktb", "-1"}, false, false, ""},  // a format of -1 stays one
      {{"song.ktb", "--stems"}, {"song.ktb", "--stems"}, false, false, ""},
      {{"-q", "--stems", "song.ktb", "2"}, {"song.ktb", "2"}, true, true, ""},
      {{"-o", "/music", "song.ktb"}, {"song.ktb"}, false, false, "/music"},
      {{"--output=/music/a.wav", "-q", "s.ktb"}, {"s.ktb"}, true, false, "/music/a.wav"},
      {{"-qo/x", "s.ktb"}, {"s.ktb"}, true, false, "/x"},
      {{"--", "-odd.ktb", "2"}, {"-odd.ktb", "2"}, false, false, ""},
      {{}, {}, false, false, ""},
  };
  for (const auto& c : cases) {
    ParsedArguments parsed;
    std::string error;
    // ASSERT ends the test at the first refused case, since the fields checked after it would mean
    // nothing.
    ASSERT_TRUE(ParseArguments(c.args, &parsed, &error)) << error;
    EXPECT_EQ(parsed.rest, c.rest);
    EXPECT_EQ(parsed.options.quiet, c.quiet);
    EXPECT_EQ(parsed.options.stems, c.stems);
    EXPECT_EQ(parsed.options.output, c.output);
  }
}

// A missing value ("-o" at the end) and an empty one ("--output=") get different messages. Clashes
// such as --gain with --normalize are reported only after both values were accepted. So
// "--gain=100" fails on its range before any clash check.
TEST(OptionsTest, MistakesAreNamed) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--colour", "s.ktb"}, "unknown option --colour"},
      {{"-x", "s.ktb"}, "unknown option -x"},
      {{"-o"}, "option -o needs a value"},
      {{"--output"}, "option --output needs a value"},
      {{"--output="}, "option -o/--output needs a folder or a file name"},
      {{"--gain", "loud", "s.ktb"}, "option --gain takes decibels from -60 to 60, not \"loud\""},
      {{"--gain=100", "s.ktb"}, "option --gain takes decibels from -60 to 60, not \"100\""},
      {{"--gain=-3", "--normalize", "s.ktb"}, "options --normalize and --gain cannot go together: choose one"},
  };
  for (const auto& c : cases) {
    ParsedArguments parsed;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, &parsed, &error));
    EXPECT_EQ(error, c.error);
  }
}

// Each number's range, edges included, and its value when the option is
// absent: the tempo estimated, the mix not scaled, one conversion per core.
TEST(OptionsTest, NumbersAtTheEdgesOfTheirRangesAndTheirDefaults) {
  // The range messages end just before the value. Each case appends the offending text in quotes,
  // so the value shown is exactly the text given, e.g. "19.99", not a reformatted number.
  const std::string bpm_range = "option --bpm takes a tempo from 20 to 400, not ";
  const std::string gain_range = "option --gain takes decibels from -60 to 60, not ";
  const std::string jobs_range = "option -j/--jobs takes a number from 1 to 64, not ";
  const struct {
    std::vector<std::string> args;
    std::optional<double> bpm;
    std::optional<double> gain_db;
    int jobs;
    // Cases with an empty error must parse, and only those have their fields checked.
    std::string error;  // empty: taken
  } cases[] = {
      {{}, std::nullopt, std::nullopt, 0, ""},
      {{"--bpm", "20"}, 20, std::nullopt, 0, ""},
      {{"--bpm=400"}, 400, std::nullopt, 0, ""},
      {{"--bpm", "19.99"}, std::nullopt, std::nullopt, 0, bpm_range + "\"19.99\""},
      {{"--bpm", "400.01"}, std::nullopt, std::nullopt, 0, bpm_range + "\"400.01\""},
      {{"--bpm", "nan"}, std::nullopt, std::nullopt, 0, bpm_range + "\"nan\""},
      {{"--gain", "-60"}, std::nullopt, -60, 0, ""},
      {{"--gain=60"}, std::nullopt, 60, 0, ""},
      {{"--gain", "-60.01"}, std::nullopt, std::nullopt, 0, gain_range + "\"-60.01\""},
      {{"--gain", "60.01"}, std::nullopt, std::nullopt, 0, gain_range + "\"60.01\""},
      {{"--gain", "nan"}, std::nullopt, std::nullopt, 0, gain_range + "\"nan\""},
      {{"-j", "1"}, std::nullopt, std::nullopt, 1, ""},
      {{"--jobs=64"}, std::nullopt, std::nullopt, 64, ""},
      {{"-j", "0"}, std::nullopt, std::nullopt, 0, jobs_range + "\"0\""},
      {{"-j65"}, std::nullopt, std::nullopt, 0, jobs_range + "\"65\""},
      {{"-j", "2.5"}, std::nullopt, std::nullopt, 0, jobs_range + "\"2.5\""},
  };
  // "s.ktb" is appended, so the rest check below proves each option took exactly its own value and
  // no more. For example, "-j65" must consume the attached 65 and leave only the pattern.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    ParsedArguments parsed;
    std::string error;
    // The return value must match whether an error is expected; args[0] names the failing case in
    // the output.
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty()) << args[0];
    EXPECT_EQ(error, c.error);
    // After a refused case the parsed fields are left unchecked, since nothing is promised about
    // them.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.bpm, c.bpm) << args[0];
    EXPECT_EQ(parsed.options.gain_db, c.gain_db) << args[0];
    EXPECT_EQ(parsed.options.jobs, c.jobs) << args[0];
    EXPECT_EQ(parsed.rest, std::vector<std::string>{"s.ktb"});
  }
}

// --rate, --bits, --no-dither and --ogg-quality: their ranges and the
// formats that cannot take them, then what the render is asked for. Only a
// depth asked for keeps the mix at full depth, and only 16 bits asked for
// are dithered.
TEST(OptionsTest, RateDepthDitherAndOggQuality) {
  // The rate must be a whole number of Hz: "48000.5" and "48k" are refused like out-of-range
  // values. Depth takes "32f", never a plain "32".
  const std::string rate_range = "option --rate takes a sample rate in Hz from 22050 to 192000, not ";
  const std::string bits_range = "option --bits takes 16, 24 or 32f (32-bit float), not ";
  const std::string ogg_range = "option --ogg-quality takes a quality from 0 (smallest) to 10 (best), not ";
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: taken, and then:
    // Default initializers let the refused cases list only their arguments and message.
    int rate = 0;
    // The expected encoding is compared whole with ==, so every field the request derives counts.
    // Per the test's header, the "--bits 16" case is the one where dithering shows as set, and
    // adding --no-dither clears it.
    FileEncoding encoding{};
  } cases[] = {
      {{}, "", 44100, {}},
      {{"--rate", "22050"}, "", 22050, {SampleDepth::k16, false, true}},
      {{"--rate=192000", "--bits", "24"}, "", 192000, {SampleDepth::k24, false, true}},
      {{"--bits", "16"}, "", 44100, {SampleDepth::k16, true, true}},
      {{"--bits", "16", "--no-dither"}, "", 44100, {SampleDepth::k16, false, true}},
      {{"--no-dither", "--bits", "32f"}, "", 44100, {SampleDepth::kFloat32, false, true}},
      {{"--ogg-quality", "0"}, "", 44100, {SampleDepth::k16, false, false, 0}},
      {{"--ogg-quality=10", "--rate", "48000"}, "", 48000, {SampleDepth::k16, false, true, 10}},
      {{"--ogg-quality", "2.5"}, "", 44100, {SampleDepth::k16, false, false, 2.5}},
      {{"--rate", "22049"}, rate_range + "\"22049\""},
      {{"--rate", "192001"}, rate_range + "\"192001\""},
      {{"--rate", "48000.5"}, rate_range + "\"48000.5\""},
      {{"--rate", "48k"}, rate_range + "\"48k\""},
      {{"--bits", "32"}, bits_range + "\"32\""},
      {{"--bits", "8"}, bits_range + "\"8\""},
      {{"--ogg-quality", "-1"}, ogg_range + "\"-1\""},
      {{"--ogg-quality", "11"}, ogg_range + "\"11\""},
      {{"--format", "flac", "--bits", "32f"},
       "option --bits 32f cannot go with the format FLAC: a FLAC file holds 16 or 24 bits"},
      {{"--rate", "96000", "--format", "1"},
       "option --rate 96000 cannot go with the format MP3: an MP3 is written at 22050, 24000, 32000, 44100, 48000 Hz"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    SCOPED_TRACE(args[0]);
    ParsedArguments parsed;
    std::string error;
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    // The render's rate and encoding are read from the built request, not from Options. With no
    // options it must come out at 44100 Hz and the default encoding.
    const std::optional<Request> request = BuildRequest(parsed, "/home/", "", "tamboro", &error);
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(request->render.rate, c.rate);
    EXPECT_TRUE(request->render.encoding == c.encoding);
  }
  // The formats that take them: 24 bits and MP3 rates.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--format", "flac", "--bits", "24", "s.ktb"},
           {"--format", "mp3", "--rate", "22050", "--bits", "32f", "s.ktb"},
           {"--format", "ogg", "--bits", "32f", "--rate", "96000", "s.ktb"}}) {
    ParsedArguments parsed;
    std::string error;
    EXPECT_TRUE(ParseArguments(args, &parsed, &error)) << error;
  }
}

// How a length is read (bars, or seconds with an "s"), the tail's words,
// the repeats' range, and the combinations refused: a tail without a
// length, a trim with one.
TEST(OptionsTest, LengthOptionsReadAndTheirCombinations) {
  // Bars must be a plain number up to 4096, and seconds a number with "s" from 0.01 to 21600.
  // Exponents ("1e3"), words ("8 bars") and a bare "s" are all refused.
  const std::string length_takes =
      "option --length takes bars (8, up to 4096) or seconds (12.5s, 0.01 to 21600), not ";
  const std::string repeat_takes = "option --repeat takes a whole number from 2 to 64, not ";
  const struct {
    std::vector<std::string> args;
    std::optional<double> amount;
    bool in_bars;
    // An absent --tail is read below with value_or(Tail::kCut), so "not given" and "cut" compare
    // alike here.
    Tail tail;  // as the request takes it: cut unless given
    int repeat;
    std::string error;  // empty: taken
  } cases[] = {
      {{}, std::nullopt, true, Tail::kCut, 1, ""},
      {{"--length", "8"}, 8, true, Tail::kCut, 1, ""},
      {{"--length=0.5"}, 0.5, true, Tail::kCut, 1, ""},
      {{"--length", "12.5s", "--tail", "wrap"}, 12.5, false, Tail::kWrap, 1, ""},
      {{"--length", "0.01s", "--tail=keep"}, 0.01, false, Tail::kKeep, 1, ""},
      {{"--length", "21600s", "--repeat", "64"}, 21600, false, Tail::kCut, 64, ""},
      {{"--length", "4096", "--tail", "cut", "--repeat=2"}, 4096, true, Tail::kCut, 2, ""},
      {{"--length", "0"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"0\""},
      {{"--length", "4097"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"4097\""},
      {{"--length", "0.009s"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"0.009s\""},
      {{"--length", "-2"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"-2\""},
      {{"--length", "1e3"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"1e3\""},
      {{"--length", "8 bars"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"8 bars\""},
      {{"--length", "s"}, std::nullopt, true, Tail::kCut, 1, length_takes + "\"s\""},
      {{"--length", "8", "--tail", "fade"}, std::nullopt, true, Tail::kCut, 1,
       "option --tail takes keep, cut or wrap, not \"fade\""},
      {{"--repeat", "1"}, std::nullopt, true, Tail::kCut, 1, repeat_takes + "\"1\""},
      {{"--repeat", "65"}, std::nullopt, true, Tail::kCut, 1, repeat_takes + "\"65\""},
      {{"--repeat", "2.5"}, std::nullopt, true, Tail::kCut, 1, repeat_takes + "\"2.5\""},
      {{"--tail", "wrap"}, std::nullopt, true, Tail::kCut, 1,
       "option --tail says what rings past --length: give a length"},
      {{"--trim", "--length", "8"}, std::nullopt, true, Tail::kCut, 1,
       "options --trim and --length cannot go together: choose one (--length with --tail keep runs on to "
       "the last sound)"},
  };
  // Each case gets a pattern appended, as in the other tables.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    ParsedArguments parsed;
    std::string error;
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty()) << error;
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    const Options& o = parsed.options;
    // Length must be present exactly when expected; amount and unit are compared only when both
    // sides have one.
    EXPECT_EQ(o.length.has_value(), c.amount.has_value());
    if (o.length && c.amount) {
      // DOUBLE_EQ allows for the rounding of decimal text such as "0.01s" into a double.
      EXPECT_DOUBLE_EQ(o.length->amount, *c.amount);
      EXPECT_EQ(o.length->in_bars, c.in_bars);
    }
    EXPECT_EQ(o.tail.value_or(Tail::kCut), c.tail);
    EXPECT_EQ(o.repeat, c.repeat);
  }
  // --trim goes with --align and --repeat. Only --trim with --length is refused.
  ParsedArguments parsed;
  std::string error;
  ASSERT_TRUE(ParseArguments({"--trim", "--align", "--repeat", "3", "s.ktb"}, &parsed, &error)) << error;
  EXPECT_TRUE(parsed.options.trim);
  EXPECT_TRUE(parsed.options.align);
}

// --loudness and its ceiling: their ranges, the ceiling's need of a
// target, and one level rule at a time.
TEST(OptionsTest, LoudnessTakesATargetAndACeiling) {
  // Target and ceiling ranges include their edges: -40 and -5 LUFS, -9 and 0 dBTP.
  const std::string target_range = "option --loudness takes LUFS from -40 to -5, not ";
  const std::string ceiling_range = "option --true-peak takes dBTP from -9 to 0, not ";
  const struct {
    std::vector<std::string> args;
    std::optional<double> lufs;
    std::optional<double> ceiling;
    std::string error;  // empty: taken
  } cases[] = {
      {{"--loudness", "-14"}, -14, std::nullopt, ""},
      {{"--loudness=-40", "--true-peak=0"}, -40, 0, ""},
      {{"--loudness", "-5", "--true-peak", "-9"}, -5, -9, ""},
      {{"--loudness", "-4.9"}, std::nullopt, std::nullopt, target_range + "\"-4.9\""},
      {{"--loudness", "-40.1"}, std::nullopt, std::nullopt, target_range + "\"-40.1\""},
      {{"--loudness", "loud"}, std::nullopt, std::nullopt, target_range + "\"loud\""},
      {{"--loudness", "-14", "--true-peak", "0.5"}, std::nullopt, std::nullopt, ceiling_range + "\"0.5\""},
      {{"--loudness", "-14", "--true-peak", "-9.5"}, std::nullopt, std::nullopt, ceiling_range + "\"-9.5\""},
      {{"--true-peak", "-1"}, std::nullopt, std::nullopt,
       "option --true-peak is the ceiling of --loudness: give one with --loudness"},
      {{"--loudness", "-14", "--normalize"}, std::nullopt, std::nullopt,
       "options --loudness and --normalize cannot go together: choose one"},
      {{"--gain", "3", "--loudness", "-14"}, std::nullopt, std::nullopt,
       "options --loudness and --gain cannot go together: choose one"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("s.ktb");
    ParsedArguments parsed;
    std::string error;
    // Every argument list has at least two entries once the pattern is appended, so args[1] is
    // always there.
    EXPECT_EQ(ParseArguments(args, &parsed, &error), c.error.empty()) << args[0] << " " << args[1];
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.loudness_lufs, c.lufs);
    EXPECT_EQ(parsed.options.true_peak_db, c.ceiling);
  }
  // The help must list both level options with their value words.
  const std::string help = HelpText("tamboro", "/h/ (from --home)");
  for (const char* option : {"--loudness LUFS", "--true-peak DB"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The help's format line is written by hand; it names every format of the
// table by its code and word.
TEST(OptionsTest, HelpNamesEveryFormat) {
  // For each format in the table, the help must contain "<code> or <word>". A hand-edited format
  // line that drops or renames a format fails here.
  const std::string help = HelpText("tamboro", "/home/u/.local/share/tamboro/ (from the user's data folder)");
  for (const OutputFormat& format : OutputFormats()) {
    // The code is turned into decimal text, so a format with code 1 is looked for as "1 or "
    // followed by its word.
    const std::string named = std::to_string(format.code) + " or " + std::string(format.word);
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

}  // namespace
}  // namespace tamboro
