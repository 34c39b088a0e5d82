// Hostile input, end to end. Every run ends with result 1 within five
// seconds and without a crash. Input the program cannot use is refused with
// a message naming the file, nothing is claimed as created and nothing is
// left in the program folder but the log (and the mix, when only its
// delivery failed). Input it can use in part still delivers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/read_pattern_body.h"
#include "pattern/read_pattern_header.h"
#include "platform/clock.h"
#include "support/ktb_builder.h"
#include "support/program_folder.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;
using testing::KtbBuilder;

// A run that ends within five seconds without crashing passes the time check: Run gets this as its
// limit, and the parameterized test reports "timed_out" as a failure.
constexpr int kTimeoutSeconds = 5;

// A decaying tone, mono 16-bit WAV: by default 0.2 s at 44100 Hz.
std::string ToneWav(uint32_t rate = 44100, uint32_t frames = 8820) {
  // Builds a canonical 44-byte PCM WAV header followed by the samples. With the defaults, that is
  // 8820 frames at 44100 Hz, 0.2 s, and 17640 data bytes.
  std::string wav;
  // Writes a 32-bit value in little-endian order, as every RIFF field is stored.
  auto u32 = [&wav](uint32_t v) { testing::AppendU32(wav, v); };
  // Writes a 16-bit value low byte first. The same helper writes each sample, so negative samples
  // go in as their two's-complement bits.
  auto u16 = [&wav](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xFF));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  // The RIFF chunk size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt
  // chunk, 8 of the data chunk header and the data. For the default 8820 frames that is 36 + 17640
  // = 17676.
  u32(36 + 2 * frames);
  wav += "WAVEfmt ";
  u32(16);
  // Format tag 1 (integer PCM), then one channel.
  u16(1);
  u16(1);
  u32(rate);
  // Byte rate is rate times 2 bytes per mono 16-bit frame, so 88200 at 44100 Hz. It is followed by
  // block align 2 and 16 bits per sample.
  u32(2 * rate);
  u16(2);
  u16(16);
  wav += "data";
  u32(2 * frames);
  // With frames = 0, the loop writes nothing and the file is a header with an empty data chunk.
  // The "without sound" case uses this.
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i);
    // The waveform always uses 44100 as its divisor, so the sample bytes are the same whatever
    // `rate` is and only the header's rate differs. The envelope falls by e each 2000 frames, to
    // about 0.012 by frame 8820.
    const double x = std::sin(2 * std::numbers::pi * 440 * t / 44100.0) * std::exp(-t / 2000.0);
    // 20000 stays inside the int16 range, since |x| is at most 1. The double goes to int16 first
    // so negative values keep their sign before being reinterpreted as uint16.
    u16(static_cast<uint16_t>(static_cast<int16_t>(x * 20000)));
  }
  return wav;
}

// Seeded mt19937 bytes, so each case writes the same junk on every run. The first byte is forced
// so a case can choose which layout a reader would guess from it.
std::string Junk(size_t size, uint32_t seed, char first) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Only the low 8 bits of each 32-bit draw are kept.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes[0] = first;
  return bytes;
}

// A pattern that plays the tone on drum 1.
std::string TonePattern() {
  return KtbBuilder::NewLayout().Sample(0, "Samples\\tone.wav").Hits(0, {0, 500, 1000}).Build();
}

// Chooses which new files the test accepts after the run, beyond those present before it.
enum class Outcome {
  kRefused,    // nothing made: only the log is left
  kMixKept,    // the mix was made but not delivered: the log and final.wav
  kDelivered,  // the output lies next to the pattern
};

// One hostile scenario. The defaults describe a refusal that leaves only ktblog.txt, with both the
// template and the config in place.
struct HostileCase {
  std::string name;
  // Called after the folder exists and tone.wav is written. The first returned argument must be
  // the pattern path, because the test reads args.at(0) as the pattern.
  std::function<std::vector<std::string>(ProgramFolder&)> setup;  // writes the inputs, gives the arguments
  Outcome outcome = Outcome::kRefused;
  // The first entry also serves the names_pattern check, so a case that sets names_pattern needs
  // at least one entry here.
  std::vector<std::string> says;  // texts the console must show, the problem first
  bool names_pattern = false;     // one console line holds the problem and the pattern's path
  bool log_made = true;           // ktblog.txt is among the files the run leaves
  bool needs_non_root = false;    // a case of permissions: run as an unprivileged user
  // Both flags are copied into ProgramFolder::Contents, so a case with false starts without that
  // file instead of deleting it.
  bool keep_template = true;
  bool keep_config = true;
};

// GoogleTest calls this to print a parameter in failure messages, which shows the case name
// instead of a byte dump of the struct.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// The pattern as songs/x.ktb, to be made a WAV file.
std::vector<std::string> PatternRun(ProgramFolder& folder, const std::string& bytes) {
  // "2" is passed as the program's second argument after the pattern path.
  return {folder.WriteFile("songs/x.ktb", bytes), "2"};
}

// Makes folders under every name the output can take in this minute and
// the next, so the output cannot be written, even by root.
void BlockOutputNames(ProgramFolder& folder, const std::string& base, const std::string& extension) {
  // A run that begins in one minute can finish in the next, so the names for both minutes are
  // blocked. A directory at a file's name makes creating that file fail whatever the permissions.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t : {now, now + 60}) {
    fs::create_directories(folder.Path(base + FormatLocalTime(t, "_%m-%d-%y_%I.%M%p") + extension));
  }
}

std::vector<HostileCase> HostileCases() {
  // Shared by the junk-file cases: the console text expected when the pattern itself is refused.
  const std::vector<std::string> refused = {"KTB file is"};
  return {
      {.name = "JunkFileOf2MB",
       .setup = [](ProgramFolder& f) { return PatternRun(f, Junk(2 << 20, 1, 'x')); },
       .says = refused,
       .names_pattern = true},
      {.name = "JunkFileOf2MBInTheNewLayout",
       .setup = [](ProgramFolder& f) { return PatternRun(f, Junk(2 << 20, 2, 'K')); },
       .says = refused,
       .names_pattern = true},
      {.name = "HitCountOf4000000000",
       .setup =
           [](ProgramFolder& f) {
             // HitCount writes a count far beyond the two hits actually stored, so the declared
             // size disagrees with the file.
             return PatternRun(f, KtbBuilder::NewLayout()
                                      .Sample(0, "Samples\\tone.wav")
                                      .Hits(0, {0, 500})
                                      .HitCount(0, 4'000'000'000u)
                                      .Build());
           },
       .says = {"hits of drum 1"},
       .names_pattern = true},
      {.name = "HitAt4000000000ms",
       .setup =
           [](ProgramFolder& f) {
             // A hit time of 4000000000 ms; the case expects the number itself in the message.
             return PatternRun(f, KtbBuilder::NewLayout()
                                      .Sample(0, "Samples\\tone.wav")
                                      .Hits(0, {0, 4'000'000'000u})
                                      .Build());
           },
       .says = {"4000000000"},
       .names_pattern = true},
      {.name = "SampleNameWithDoubleQuote",
       .setup =
           [](ProgramFolder& f) {
             // The sample name carries a literal double quote; the expected message names that
             // character.
             return PatternRun(f, KtbBuilder::NewLayout().Sample(0, "Samples\\to\"ne.wav").Hits(0, {0}).Build());
           },
       .says = {"double quote"},
       .names_pattern = true},
      {.name = "PatternIsAFifo",  // opening it for reading would wait for a writer forever
       .setup =
           [](ProgramFolder& f) {
             // mkfifo needs the songs folder to exist, and nothing else creates it in this case.
             fs::create_directories(f.Path("songs"));
             // EXPECT rather than ASSERT, because ASSERT cannot be used in a lambda that returns a
             // vector.
             EXPECT_EQ(mkfifo(f.Path("songs/x.ktb").c_str(), 0600), 0);
             return std::vector<std::string>{f.Path("songs/x.ktb"), "2"};
           },
       .says = {"Error opening KTB file: ", ": a pipe (FIFO), not a regular file"},
       .names_pattern = true},
      {.name = "PatternUnreadable",
       .setup =
           [](ProgramFolder& f) {
             const auto args = PatternRun(f, TonePattern());
             // The pattern is written first and then stripped of all permissions. Only a non-root
             // user is refused by that, hence needs_non_root.
             fs::permissions(f.Path("songs/x.ktb"), fs::perms::none);
             return args;
           },
       .says = {"Error opening KTB file: ", ": Permission denied"},
       .names_pattern = true,
       .needs_non_root = true},
      {.name = "ConfigOfBinaryJunk",  // read by its rules like any other text
       .setup =
           [](ProgramFolder& f) {
             // 64 KiB of random bytes beginning with a NUL byte. The case expects the run still to
             // deliver.
             f.WriteFile("tamboro.cfg", Junk(64 << 10, 3, '\0'));
             return PatternRun(f, TonePattern());
           },
       .outcome = Outcome::kDelivered,
       .says = {"Checking config file", "Created"}},
      {.name = "MissingConfig",
       .setup = [](ProgramFolder& f) { return PatternRun(f, TonePattern()); },
       .says = {"Error opening config file: ", "tamboro.cfg: No such file or directory"},
       .keep_config = false},
      {.name = "ConfigIsAFolder",
       .setup =
           [](ProgramFolder& f) {
             // Writing a file under tamboro.cfg/ makes that name a directory.
             f.WriteFile("tamboro.cfg/keep", "");
             return PatternRun(f, TonePattern());
           },
       .says = {"Error opening config file: ", "tamboro.cfg: a folder, not a regular file"},
       .keep_config = false},
      {.name = "ConfigUnreadable",
       .setup =
           [](ProgramFolder& f) {
             // Assumes the folder was created with a config file, which keep_config's default
             // gives.
             fs::permissions(f.Path("tamboro.cfg"), fs::perms::none);
             return PatternRun(f, TonePattern());
           },
       .says = {"Error opening config file: ", "tamboro.cfg: Permission denied"},
       .needs_non_root = true},
      {.name = "MissingTemplate",
       .setup = [](ProgramFolder& f) { return PatternRun(f, TonePattern()); },
       .says = {"5.dat is missing"},
       .keep_template = false},
      {.name = "MissingAndNonAudioSamples",
       .setup =
           [](ProgramFolder& f) {
             // A file at a .wav name whose bytes are not audio.
             f.WriteFile("Samples/junk.wav", "this is no sound");
             // Drum 1 is playable, drum 2's sample does not exist and drum 3's is junk. The run
             // must still deliver, naming both bad samples.
             return PatternRun(f, KtbBuilder::NewLayout()
                                      .Sample(0, "Samples\\tone.wav")
                                      .Sample(2, "Samples\\gone.wav")
                                      .Sample(4, "Samples\\junk.wav")
                                      .Hits(0, {0})
                                      .Hits(1, {100})
                                      .Hits(2, {200})
                                      .Build());
           },
       .outcome = Outcome::kDelivered,
       .says = {"Samples\\gone.wav", "Samples\\junk.wav", "cannot be read", "Created"}},
      {.name = "SampleIsAFolderAnEmptyFileOrWithoutSound",  // each said, not a silent drum
       .setup =
           [](ProgramFolder& f) {
             // A directory, an empty file and a WAV with an empty data chunk, one per drum, each
             // expected to get its own message.
             fs::create_directories(f.Path("Samples/folder.wav"));
             f.WriteFile("Samples/empty.wav", "");
             f.WriteFile("Samples/none.wav", ToneWav(44100, 0));
             return PatternRun(f, KtbBuilder::NewLayout()
                                      .Sample(0, "Samples\\tone.wav")
                                      .Sample(2, "Samples\\folder.wav")
                                      .Sample(4, "Samples\\empty.wav")
                                      .Sample(6, "Samples\\none.wav")
                                      .Hits(0, {0})
                                      .Hits(1, {100})
                                      .Hits(2, {200})
                                      .Hits(3, {300})
                                      .Build());
           },
       .outcome = Outcome::kDelivered,
       .says = {"Drum 2: sample \"Samples\\folder.wav\" cannot be read",
                "it is a folder, not a sound file",
                "Drum 3: sample \"Samples\\empty.wav\" cannot be read", "the file is empty",
                "Drum 4: sample \"Samples\\none.wav\" cannot be read (tried ",
                "none.wav): it holds no sound; its hits are left out", "Created"}},
      {.name = "SampleAtThreeHertz",  // would be 36 minutes of sound at 44100 Hz
       .setup =
           [](ProgramFolder& f) {
             // ToneWav(3) keeps 8820 frames, which at 3 Hz would last 2940 s. The case expects "3
             // Hz" in the output and delivery anyway.
             f.WriteFile("Samples/slow.wav", ToneWav(3));
             return PatternRun(
                 f, KtbBuilder::NewLayout().Sample(0, "Samples\\slow.wav").Sample(2, "Samples\\tone.wav")
                        .Hits(0, {0}).Hits(1, {0}).Build());
           },
       .outcome = Outcome::kDelivered,
       .says = {"Samples\\slow.wav", "3 Hz", "Created"}},
      {.name = "OutputNameTakenByFolders",
       .setup =
           [](ProgramFolder& f) {
             // Blocks songs/x_<time>.wav so that only delivery of the mix fails. The case expects
             // final.wav to be left behind.
             BlockOutputNames(f, "songs/x", ".wav");
             return PatternRun(f, TonePattern());
           },
       .outcome = Outcome::kMixKept,
       .says = {"Failed to create", "final.wav"}},
      {.name = "OutputFolderReadOnly",
       .setup =
           [](ProgramFolder& f) {
             const auto args = PatternRun(f, TonePattern());
             // Read and execute only: the pattern can be opened, but no output can be created
             // beside it.
             fs::permissions(f.Path("songs"), fs::perms::owner_read | fs::perms::owner_exec);
             return args;
           },
       .outcome = Outcome::kMixKept,
       .says = {"Failed to create", "final.wav"},
       .needs_non_root = true},
      {.name = "LogInTheWayOfAFolder",
       .setup =
           [](ProgramFolder& f) {
             // A directory at the log's name, so the log cannot be opened and no ktblog.txt is
             // counted among the new files.
             f.WriteFile("ktblog.txt/keep", "");
             return PatternRun(f, TonePattern());
           },
       .says = {"Error opening log file"},
       .log_made = false},
      {.name = "ProgramFolderReadOnly",
       .setup =
           [](ProgramFolder& f) {
             const auto args = PatternRun(f, TonePattern());
             // The program folder itself becomes read-only, so the log cannot be created.
             fs::permissions(f.dir(), fs::perms::owner_read | fs::perms::owner_exec);
             return args;
           },
       .says = {"Error opening log file"},
       .log_made = false,
       .needs_non_root = true},
  };
}

class HostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, EndsCleanlyWithAStatusThatTellsIfTheOutputWasMade) {
  const HostileCase& c = GetParam();
  // The folder is built once per case, from the case's flags for the template and config files.
  ProgramFolder::Contents contents;
  contents.template_file = c.keep_template;
  contents.config_file = c.keep_config;
  ProgramFolder folder(contents);
  folder.WriteFile("Samples/tone.wav", ToneWav());
  const std::vector<std::string> args = c.setup(folder);
  std::string error;
  // RunUnprivileged must succeed before the listing below, so permission cases are really checked
  // as a non-root user.
  if (c.needs_non_root) {
    ASSERT_TRUE(folder.RunUnprivileged(&error)) << error;
  }
  // The snapshot is taken after setup, so only files the run itself makes count as new.
  const std::vector<std::string> before = folder.Files();
  const std::string pattern = args.at(0);

  const ProgramRun run = folder.Run(args, "", kTimeoutSeconds);
  // Permissions are restored before any ASSERT can return early, so the folder can still be listed
  // and removed afterwards.
  fs::permissions(folder.dir(), fs::perms::owner_all, fs::perm_options::add);
  if (fs::exists(folder.Path("songs"))) fs::permissions(folder.Path("songs"), fs::perms::owner_all);

  ASSERT_FALSE(run.timed_out) << "no end within " << kTimeoutSeconds << " s";
  EXPECT_EQ(run.signal, 0);
  // 0 exactly when the output was made, warnings or not.
  EXPECT_EQ(run.exit_code, run.out.find("\nCreated\n") != std::string::npos ? 0 : 1) << run.out;
  // Catches sanitizer reports, which may appear without changing the exit code.
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  for (const std::string& text : c.says) {
    EXPECT_NE(run.out.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << run.out;
  }
  if (c.names_pattern) {
    // The path and the problem must share one console line, not merely both appear somewhere.
    std::istringstream lines(run.out);
    bool named = false;
    for (std::string line; std::getline(lines, line);) {
      named = named || (line.find(pattern) != std::string::npos && line.find(c.says[0]) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no line names " << pattern << " and the problem:\n" << run.out;
  }

  std::vector<std::string> made;
  const std::vector<std::string> after = folder.Files();
  // set_difference treats both listings as sorted ranges; what it leaves is the set of files the
  // run added.
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
  std::vector<std::string> expected;
  if (c.log_made) expected.push_back("ktblog.txt");
  if (c.outcome == Outcome::kMixKept) expected.push_back("final.wav");
  // Sorted so the final equality compares as sets, since set_difference yields sorted output.
  std::sort(expected.begin(), expected.end());
  if (c.outcome == Outcome::kDelivered) {
    EXPECT_NE(run.out.find("Created"), std::string::npos);
    // The one new file beside the log is the output next to the pattern.
    ASSERT_EQ(made.size(), expected.size() + 1) << run.out;
    const auto output = std::find_if(made.begin(), made.end(),
                                     [](const std::string& f) { return f.rfind("songs/x_", 0) == 0; });
    ASSERT_NE(output, made.end());
    EXPECT_EQ(output->substr(output->size() - 4), ".wav");
    // More than 44 bytes means more than a bare canonical header, so some sound was written.
    EXPECT_GT(fs::file_size(folder.Path(*output)), 44u);
    // The output is removed so the remaining files must match the expected list exactly.
    made.erase(output);
  } else {
    EXPECT_EQ(run.out.find("Created"), std::string::npos) << run.out;
  }
  EXPECT_EQ(made, expected);
}

// The case name becomes the test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return info.param.name; });

// Every prefix of a pattern is refused by the loader with one line naming
// the file, and nothing of a refused body reaches the log.
TEST(TruncatedPatternTest, EveryPrefixIsRefusedNamingTheFile) {
  ProgramFolder folder;
  const std::string path = folder.Path("cut.ktb");
  const struct {
    const char* name;
    std::string bytes;
  } patterns[] = {
      {"old layout", KtbBuilder::OldLayout().Sample(0, "a.wav").Sample(1, "b.wav").Build()},
      {"new layout", KtbBuilder::NewLayout().Sample(0, "Sa.wav").Secondary(4, 1).Build()},
      {"new layout with hits",
       KtbBuilder::NewLayout().Sample(0, "Sa.wav").Hits(0, {0, 10, 20}).Hits(9, {5}).Build()},
  };
  for (const auto& p : patterns) {
    // Includes size 0 and the full size, so the empty file and the untouched pattern are both
    // tried.
    for (size_t size = 0; size <= p.bytes.size(); ++size) {
      SCOPED_TRACE(std::string(p.name) + " cut to " + std::to_string(size) + " bytes");
      folder.WriteFile("cut.ktb", std::string_view(p.bytes).substr(0, size));
      const HeaderResult header = ReadPatternHeader(path, 0);
      std::string problem;
      // The body is read only when the header was accepted.
      if (!header.problem) {
        const BodyResult body = ReadPatternBody(path, header.header, kFileOrder);
        // The whole file must load cleanly; a problem here would mean the fixture itself is
        // broken.
        if (size == p.bytes.size()) {
          EXPECT_FALSE(body.problem.has_value()) << KtbProblemText(*body.problem);
          continue;
        }
        ASSERT_TRUE(body.problem.has_value());
        // The file exists, so a cut must be reported as bad content, never as a failure to open.
        EXPECT_NE(body.problem->kind, KtbProblemKind::kCannotOpen);
        // A refused body contributes nothing to the log.
        EXPECT_EQ(body.log, "");
        problem = KtbProblemText(*body.problem);
      } else {
        EXPECT_NE(header.problem->kind, KtbProblemKind::kCannotOpen);
        // Header refusals are accepted only for files shorter than 9 bytes; any longer cut must
        // pass the header read.
        EXPECT_LT(size, 9u);
        problem = KtbProblemText(*header.problem);
      }
      EXPECT_NE(problem.find(path), std::string::npos) << problem;
      // The message must fit on one console line.
      EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
      // Stops at the first failing size instead of repeating similar failures for every later
      // byte.
      if (::testing::Test::HasFailure()) return;  // one broken size says enough
    }
  }
}

}  // namespace
}  // namespace tamboro
