// Delivery from the command line: WAV, AIFF, MP3, FLAC and Ogg Vorbis next to
// the pattern, in mono and stereo, the format by number, by word or from the
// menu, and every way delivery fails, reported as failure with the mix kept
// in the program folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sndfile.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/ktb_builder.h"
#include "support/mpg123_decoder.h"
#include "support/program_folder.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

// posix_spawn below passes the test's own environment to the child through this.
extern char** environ;

namespace tamboro {
namespace {

using testing::KtbBuilder;

// Builds configuration text: kit 0, the given format and stereo flag, all ten drum balances at
// 0.0, and reverse and reverb off. Format 0 names no format, so the menu asks; the tests mostly
// use 1, which a format argument on the command line overrides.
std::string Config(int format, int stereo) {
  std::string config = "kit=0\nformat=" + std::to_string(format) + "\nstereo=" +
                       std::to_string(stereo) + "\n";
  for (int drum = 1; drum <= 10; ++drum) config += std::to_string(drum) + "=0.0\n";
  return config + "reverse=0\nreverb=0\n";
}


// Drum 1 (the sample in place 4, 360 kit) struck at these times.
const std::vector<uint32_t> kHitsMs = {250, 1500, 5400};

std::string Pattern() {
  return KtbBuilder::OldLayout().Sample(3, "Samples\\kick.wav").Hits(0, kHitsMs).Build();
}

// One decoded file: its channel count, its frame count, and only the first channel's samples as
// floats.
struct Audio {
  int channels = 0;
  int64_t frames = 0;
  std::vector<float> first;  // the first channel
};

// Reads with libsndfile. A file that does not open, or is not at 44100 Hz, gives an empty Audio
// with 0 channels and 0 frames, and the channel, frame and onset checks then fail. The first
// channel is taken as every channels-th value of the interleaved samples.
Audio ReadAudio(const std::string& path) {
  Audio audio;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr || info.samplerate != 44100) {
    if (file != nullptr) sf_close(file);
    return audio;
  }
  std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(file, all.data(), info.frames);
  sf_close(file);
  audio.channels = info.channels;
  audio.frames = info.frames;
  for (int64_t i = 0; i < info.frames; ++i) audio.first.push_back(all[i * info.channels]);
  return audio;
}

// mpg123 decodes the MP3 into a WAV, which is then read like any other. If decoding fails, a
// failure is recorded and an empty Audio returned, so the test goes on and reports what follows.
Audio DecodeMp3(const std::string& mp3, const std::string& wav) {
  std::string error;
  if (!testing::DecodeWithMpg123(mp3, wav, &error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return ReadAudio(wav);
}

// The first channel of 16-bit sound, as ReadAudio gives it.
Audio FromPcm16(const testing::Pcm16& sound) {
  Audio audio;
  audio.channels = sound.channels;
  audio.frames = sound.frames();
  // Dividing by 32768 maps -32768 to -1.0, the same range as libsndfile's float reads, so the 0.05
  // threshold in Onsets works for both.
  for (int64_t i = 0; i < audio.frames; ++i) audio.first.push_back(sound.samples[i * sound.channels] / 32768.0f);
  return audio;
}

// Frames where the sound starts after a silence, one per hit.
std::vector<int64_t> Onsets(const Audio& audio) {
  std::vector<int64_t> onsets;
  int64_t quiet_since = 0;
  for (int64_t i = 0; i < audio.frames; ++i) {
    if (std::fabs(audio.first[i]) > 0.05f) {
      if (i - quiet_since > 2000 || onsets.empty()) onsets.push_back(i);
      quiet_since = i;
    }
  }
  return onsets;
}

// The file next to the pattern named like stem_MM-DD-YY_HH.MMxM + extension.
std::string Output(const ProgramFolder& folder, const std::string& stem, const std::string& extension) {
  // Matches the pattern's stem, then _MM-DD-YY_HH.MM and AM or PM, then the extension with its
  // dots escaped. The first matching file in Files' order is returned, or "" if none matches.
  const std::regex name(stem + "_[01][0-9]-[0-3][0-9]-[0-9]{2}_[01][0-9]\\.[0-5][0-9][AP]M" +
                        std::regex_replace(extension, std::regex("\\."), "\\."));
  for (const auto& file : folder.Files()) {
    if (std::regex_match(file, name)) return file;
  }
  return "";
}

// Returns the last n characters, or the whole text if it is shorter.
std::string Tail(const std::string& text, size_t n) {
  return text.size() < n ? text : text.substr(text.size() - n);
}

// The parameter is the configuration's stereo flag: 0 for mono, 1 for stereo.
class DeliveryE2eTest : public ::testing::TestWithParam<int> {};

TEST_P(DeliveryE2eTest, WavAiffAndMp3HoldTheMixWithItsHits) {
  const int stereo = GetParam();
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(1, stereo));
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());

  std::map<std::string, Audio> made;
  for (const auto& [format, extension] :
       std::vector<std::pair<std::string, std::string>>{{"2", ".wav"}, {"3", ".aiff"}, {"1", ".mp3"}}) {
    // All three runs share one folder. Their outputs differ in extension, so Output finds each
    // run's file.
    const ProgramRun run = folder.Run({pattern, format});
    ASSERT_EQ(run.exit_code, 0);
    const std::string output = Output(folder, "song", extension);
    ASSERT_NE(output, "") << run.out << run.err;
    const std::string closing = "\nCreated\n" + folder.Path(output) + "\n..hopefully";
    // The closing lines must be the very end of standard output, with nothing printed after them.
    EXPECT_EQ(Tail(run.out, closing.size() + 1), closing + "\n") << extension;
    const std::string log = folder.Log();
    EXPECT_NE(log.find(closing + "\nFinished on "), std::string::npos) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\n\nOperations took [0-9.e+]+ seconds$"))) << log;
    // final.wav holds a kept mix and appears only when delivery fails, so a successful run must
    // leave none.
    EXPECT_FALSE(folder.Exists("final.wav")) << extension;
    made[extension] = extension == ".mp3"
                          ? DecodeMp3(folder.Path(output), folder.Path("decoded.wav"))
                          : ReadAudio(folder.Path(output));
    if (extension == ".mp3") {
      // An MP3 run prints the encoder's banner on standard output and nothing on standard error.
      EXPECT_NE(run.out.find("lame_enc Engine 3."), std::string::npos);
      EXPECT_EQ(run.err, "");
    }
  }

  const Audio& wav = made[".wav"];
  EXPECT_EQ(wav.channels, stereo ? 2 : 1);
  // The last hit is at 5400 ms, which is 5400 × 44.1 = 238140 frames, so the mix must reach at
  // least that far.
  EXPECT_GE(wav.frames, 5400 * 441 / 10);
  EXPECT_EQ(made[".aiff"].channels, wav.channels);
  EXPECT_EQ(made[".aiff"].frames, wav.frames);
  // AIFF and WAV carry the same 16-bit samples, so their first channels must match exactly.
  EXPECT_EQ(made[".aiff"].first, wav.first);
  const Audio& mp3 = made[".mp3"];
  EXPECT_EQ(mp3.channels, wav.channels);
  // 1152 is the number of samples in one MPEG-1 Layer III frame; the encoder's padding may
  // lengthen the decoded sound by up to about that much.
  EXPECT_NEAR(mp3.frames, wav.frames, 1152);

  for (const Audio* audio : {&wav, &mp3}) {
    const std::vector<int64_t> onsets = Onsets(*audio);
    ASSERT_EQ(onsets.size(), kHitsMs.size());
    for (size_t i = 0; i < onsets.size(); ++i) {
      // Multiplying by 441/10 turns milliseconds into frames at 44.1 kHz: 1500 ms gives 66150. The
      // tolerance of 44 frames is about 1 ms.
      EXPECT_NEAR(onsets[i], kHitsMs[i] * 441 / 10, 44) << "hit " << i;
    }
  }
}

// Read back by sox: the FLAC holds exactly the WAV's samples, the Ogg
// Vorbis file the same length and the hits at their times.
TEST_P(DeliveryE2eTest, FlacHoldsTheWavSamplesOggTheHits) {
  const int stereo = GetParam();
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(1, stereo));
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());

  std::map<std::string, testing::Pcm16> made;
  for (const auto& [format, extension] :
       std::vector<std::pair<std::string, std::string>>{{"2", ".wav"}, {"4", ".flac"}, {"5", ".ogg"}}) {
    const ProgramRun run = folder.Run({pattern, format});
    ASSERT_EQ(run.exit_code, 0);
    const std::string output = Output(folder, "song", extension);
    ASSERT_NE(output, "") << run.out << run.err;
    const std::string closing = "\nCreated\n" + folder.Path(output) + "\n..hopefully";
    EXPECT_EQ(Tail(run.out, closing.size() + 1), closing + "\n") << extension;
    EXPECT_FALSE(folder.Exists("final.wav")) << extension;
    if (extension == ".wav") {
      // The WAV is read directly; FLAC and Ogg go through sox, which stands apart from the
      // program's own encoders.
      made[extension] = testing::ReadPcm16(folder.Path(output));
    } else {
      std::string error;
      ASSERT_TRUE(testing::DecodeWithSox(folder.Path(output), &made[extension], &error)) << error;
    }
  }

  const testing::Pcm16& wav = made[".wav"];
  ASSERT_EQ(wav.channels, stereo ? 2 : 1);
  for (const char* extension : {".flac", ".ogg"}) {
    SCOPED_TRACE(extension);
    const testing::Pcm16& sound = made[extension];
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.channels, wav.channels);
    // Ogg Vorbis is lossy, so only its rate, channels, length and onsets are compared, not its
    // samples.
    EXPECT_EQ(sound.frames(), wav.frames());
    const std::vector<int64_t> onsets = Onsets(FromPcm16(sound));
    ASSERT_EQ(onsets.size(), kHitsMs.size());
    for (size_t i = 0; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i], kHitsMs[i] * 441 / 10, 44) << "hit " << i;
  }
  // FLAC is lossless, so every sample must equal the WAV's.
  EXPECT_EQ(testing::MaxDifference(made[".flac"], wav), 0);
}

// The suffix names each instance Mono or Stereo after the parameter.
INSTANTIATE_TEST_SUITE_P(MonoAndStereo, DeliveryE2eTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Stereo" : "Mono"; });

// The format in the menu at the end of the run, when neither the command
// line nor the configuration names one.
TEST(DeliveryE2eMenuTest, AnswersFourAndFiveMakeFlacAndOgg) {
  // The configuration names no format, so the menu asks at the end of the run; each answer is fed
  // through standard input.
  for (const auto& [answer, extension] : {std::pair{"4\n", ".flac"}, std::pair{"5\n", ".ogg"}}) {
    SCOPED_TRACE(extension);
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(0, 1));
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = folder.WriteFile("song.ktb", Pattern());
    const ProgramRun run = folder.Run({pattern}, answer);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("  3. AIFF\n  4. FLAC\n  5. Ogg Vorbis\n Please Make a selection: "),
              std::string::npos)
        << Tail(run.out, 400);
    const std::string output = Output(folder, "song", extension);
    ASSERT_NE(output, "") << Tail(run.out, 400);
    testing::Pcm16 sound;
    std::string error;
    ASSERT_TRUE(testing::DecodeWithSox(folder.Path(output), &sound, &error)) << error;
    // The configuration's stereo flag is 1, so the file must have two channels.
    EXPECT_EQ(sound.channels, 2);
  }
}

// The format argument as a word, in any case; a number keeps its meaning,
// and any other word is read as 0 as before: the menu asks, and at the end
// of input it is MP3.
TEST(DeliveryE2eFormatWordTest, WordsPickTheFormat) {
  struct Case {
    const char* argument;
    const char* extension;
    bool asked;
  } cases[] = {{"WAV", ".wav", false},  {"Flac", ".flac", false}, {"ogg", ".ogg", false},
               {"mp3", ".mp3", false},  {"aiff", ".aiff", false}, {"2abc", ".wav", false},
               {"wave", ".mp3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(2, 1));  // overridden by every argument
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = folder.WriteFile("song.ktb", Pattern());
    const ProgramRun run = folder.Run({pattern, c.argument});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_NE(Output(folder, "song", c.extension), "") << Tail(run.out, 400);
    // The menu's prompt must appear exactly in the cases marked as asked.
    EXPECT_EQ(run.out.find("Please Make a selection") != std::string::npos, c.asked);
  }
}

// Only sample names get the Windows path rules. The program folder and the
// pattern's path are used byte for byte, whatever they hold, and the output
// lands exactly where the closing lines say, in every format.
TEST(DeliveryE2ePathTest, OutputLandsWhereTheClosingLinesSay) {
  struct Case {
    const char* name;
    std::string folder;   // the program folder's name
    std::string pattern;  // relative to the program folder
    std::string other_folder;  // made beside, as a trap for '\\' read as '/'
  };
  // Where a case has other_folder, the folders made below are the places a '\\' read as '/' would
  // lead: a sibling of the program folder, and a folder inside it.
  const Case cases[] = {
      {"backslash in the program folder", "prog\\dir", "song.ktb", "prog"},
      {"quotes and spaces", "my \"quoted\" prog", "a \"b\" c.ktb", ""},
      {"UTF-8", "Pr\xc3\xb6gr\xc3\xa4mm \xe2\x9c\x93", "s\xc3\xb4ng \xc3\xbc.ktb", ""},
      {"backslash in the pattern name", "prog", "my\\song.ktb", "my"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder::Contents contents;
    contents.folder_name = c.folder;
    ProgramFolder folder(contents);
    if (!c.other_folder.empty()) {
      std::filesystem::create_directories(folder.dir() + "../" + c.other_folder + "/dir");
      std::filesystem::create_directories(folder.Path(c.other_folder));
    }
    folder.WriteFile("tamboro.cfg", Config(1, 1));
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = folder.WriteFile(c.pattern, Pattern());
    // Drops the 4 characters of ".ktb" to get the stem that the output's name must start with.
    const std::string stem = c.pattern.substr(0, c.pattern.size() - 4);

    for (const auto& [format, extension] : std::vector<std::pair<std::string, std::string>>{
             {"2", ".wav"}, {"3", ".aiff"}, {"1", ".mp3"}}) {
      const ProgramRun run = folder.Run({pattern, format});
      ASSERT_EQ(run.exit_code, 0);
      // The closing lines, taken from the end of standard output, give the path the program says
      // it wrote; the checks below hold it to the program folder and the pattern's stem.
      const std::regex closing("\nCreated\n([^\n]*)\n\\.\\.hopefully\n$");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(run.out, m, closing)) << extension << "\n" << Tail(run.out, 400)
                                                           << "\n" << folder.Log();
      const std::string output = m[1];
      EXPECT_EQ(output.rfind(folder.dir() + stem + "_", 0), 0u) << output;
      EXPECT_EQ(output.substr(output.size() - extension.size()), extension) << output;
      ASSERT_TRUE(std::filesystem::is_regular_file(output)) << output;
      const Audio audio = extension == ".mp3" ? DecodeMp3(output, folder.Path("decoded.wav"))
                                              : ReadAudio(output);
      EXPECT_EQ(Onsets(audio).size(), kHitsMs.size()) << output;
      // Removing the output and the decoded WAV leaves only the fixed files, for the next format
      // and for the listing below.
      std::filesystem::remove(output);
      std::filesystem::remove(folder.Path("decoded.wav"));
    }
    // Nothing was written anywhere else: no file under a folder that a '\\'
    // read as '/' would name.
    std::vector<std::string> expected = {"5.dat", "Samples/kick.wav", c.pattern, "ktblog.txt",
                                         "tamboro", "tamboro.cfg"};
    // Sorted so that it can be compared with the folder's Files listing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Files(), expected);
    if (!c.other_folder.empty()) {
      EXPECT_TRUE(std::filesystem::is_empty(folder.Path(c.other_folder)));
    }
  }
}

// Status text that cannot be written (the reader of a pipe went away, or a
// full disk) is dropped; the conversion goes on and delivers.
TEST(DeliveryE2eOutputTest, StatusIntoAClosedPipeOrAFullDiskStillDelivers) {
  // Standard output fails in two ways: a pipe with no reader, where writes fail with EPIPE or
  // raise SIGPIPE, and /dev/full, where writes fail with ENOSPC.
  for (const bool full_disk : {false, true}) {
    SCOPED_TRACE(full_disk ? "standard output on a full disk" : "standard output a closed pipe");
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(1, 1));
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = folder.WriteFile("song.ktb", Pattern());
    // A pipe whose reader is gone before the first line, or /dev/full.
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // The read end is closed before the spawn, so the child never inherits it and its first write
    // to standard output finds no reader.
    close(pipe_fds[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (full_disk) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    }
    // Standard input comes from /dev/null, so any prompt would meet the end of input instead of
    // waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // addchdir_np, a glibc extension, starts the child in the program folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.dir().c_str());
    const std::string binary = folder.Binary();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>(pattern.c_str()),
                               const_cast<char*>("2"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end leaves the child as the only holder of the pipe.
    close(pipe_fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // If SIGPIPE kept its default action it would end the child by signal, and this assertion
    // would report the signal's number.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // Delivered although nobody could read the status lines.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string output = Output(folder, "song", ".wav");
    ASSERT_NE(output, "");
    EXPECT_EQ(Onsets(ReadAudio(folder.Path(output))).size(), kHitsMs.size());
  }
}

TEST(DeliveryE2eFailureTest, EachFailureIsReportedAndTheMixKept) {
  const std::string long_stem(240, 'x');  // too long once the suffix is added
  struct Case {
    const char* name;
    std::string stem;
    std::string format;
    std::string pattern;
    const char* extension;
    std::string reason;  // a part of the reason line
    bool mix_kept;
  };
  // Each case fails at delivery in its own way: an unknown format number, a name too long for each
  // format's writer, or a pattern without hits that gives no mix at all. Only the fixed part of
  // each reason is checked.
  const Case cases[] = {
      {"unknown format", "song", "7", Pattern(), "", "unknown output format 7; the mix is kept as ",
       true},
      {"wav name too long", long_stem, "2", Pattern(), ".wav", "; the mix is kept as ", true},
      {"aiff name too long", long_stem, "3", Pattern(), ".aiff", "; the mix is kept as ", true},
      {"mp3 name too long", long_stem, "1", Pattern(), ".mp3", "File name too long; the mix is kept as ",
       true},
      {"flac name too long", long_stem, "4", Pattern(), ".flac", "File name too long; the mix is kept as ",
       true},
      {"ogg name too long", long_stem, "5", Pattern(), ".ogg", "File name too long; the mix is kept as ",
       true},
      {"no mix made", "song", "2",
       KtbBuilder::OldLayout().Sample(3, "Samples\\kick.wav").Build(), ".wav", "was not made", false},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    folder.WriteFile("tamboro.cfg", Config(1, 1));
    folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
    const std::string pattern = folder.WriteFile(c.stem + ".ktb", c.pattern);
    const ProgramRun run = folder.Run({pattern, c.format});
    EXPECT_EQ(run.exit_code, 1) << c.name;

    // The closing lines, then the summary when the run went on after a
    // problem (here: a pattern without hits).
    const std::regex closing("\nFailed to create\n(" + folder.dir() + c.stem +
                             "_[^\n]*)\n([^\n]*)\n(\nWarnings \\(all of them are in ktblog.txt\\):\n.*\n)?$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, closing)) << c.name << "\n" << Tail(run.out, 400);
    const std::string name = m[1];
    const std::string reason = m[2];
    // 17 is the length of the added "_MM-DD-YY_HH.MMxM": 1 + 8 + 1 + 5 + 2. For format 7 the
    // extension is "", so the name ends there.
    EXPECT_EQ(name.size(), folder.dir().size() + c.stem.size() + 17 + std::strlen(c.extension))
        << c.name << ": " << name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(run.out.find("Created"), std::string::npos) << c.name;

    const std::string log = folder.Log();
    EXPECT_NE(log.find("\nFailed to create\n" + name + "\n" + reason + "\nFinished on "),
              std::string::npos)
        << c.name << "\n" << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\n\nOperations took [0-9.e+]+ seconds(\n\nWarnings:\n.*\n)?$")))
        << log;
    // The named output must not exist, not even in part.
    EXPECT_FALSE(folder.Exists(name.substr(folder.dir().size()))) << c.name;

    // final.wav exists only when a mix was made; in that case the reason must give its path.
    EXPECT_EQ(folder.Exists("final.wav"), c.mix_kept) << c.name;
    if (c.mix_kept) {
      EXPECT_NE(reason.find(folder.Path("final.wav")), std::string::npos) << reason;
      const Audio mix = ReadAudio(folder.Path("final.wav"));
      // The configuration asks for stereo, so the kept mix has two channels and all three hits.
      EXPECT_EQ(mix.channels, 2) << c.name;
      EXPECT_EQ(Onsets(mix).size(), kHitsMs.size()) << c.name;
    }
    if (std::string(c.extension) == ".mp3") {
      // For MP3 the failure is also named on standard error, with the full path.
      EXPECT_EQ(run.err, "Error creating file " + name + "\n") << c.name;
    }
  }
}

}  // namespace
}  // namespace tamboro

namespace tamboro {
namespace {

// --mp3-bitrate and --mp3-quality: a constant bitrate holds its bytes per
// second, a variable one grows with its quality, and either keeps the mix's
// rate and length, as mpg123 decodes them.
TEST(DeliveryE2eMp3QualityTest, BitrateAndQualityShapeTheMp3) {
  ProgramFolder folder;
  folder.WriteFile("tamboro.cfg", Config(1, 1));
  folder.WriteFile("Samples/kick.wav", testing::WavBytes(testing::DecayingClick()));
  const std::string pattern = folder.WriteFile("song.ktb", Pattern());
  struct Made {
    uint64_t bytes = 0;
    Audio audio;
  };
  // Each call removes all earlier .mp3 files, so the run's output is the only one. It passes the
  // pattern and the word "mp3", then records the file's size and its decoded sound.
  const auto make = [&](std::vector<std::string> options) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir())) {
      if (entry.path().extension() == ".mp3") std::filesystem::remove(entry.path());
    }
    options.push_back(pattern);
    options.push_back("mp3");
    const ProgramRun run = folder.Run(options);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    Made made;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir())) {
      if (entry.path().extension() != ".mp3") continue;
      made.bytes = std::filesystem::file_size(entry.path());
      made.audio = DecodeMp3(entry.path().string(), folder.Path("decoded.wav"));
    }
    return made;
  };
  const Made preset = make({});
  ASSERT_GT(preset.audio.frames, 0);
  // The length in seconds comes from the default run's decoded frames; every later run must match
  // it.
  const double seconds = static_cast<double>(preset.audio.frames) / 44100;
  for (int kbps : {64, 192, 320}) {
    SCOPED_TRACE(kbps);
    const Made cbr = make({"--mp3-bitrate", std::to_string(kbps)});
    EXPECT_EQ(cbr.audio.frames, preset.audio.frames);  // 44100 Hz, as ReadAudio asks
    // bytes × 8 / seconds / 1000 gives kbit/s. For example, 192 kbit/s over 6 s is 144000 bytes;
    // up to 3% either way is accepted.
    EXPECT_NEAR(cbr.bytes * 8 / seconds / 1000, kbps, kbps * 0.03);
  }
  const Made best = make({"--mp3-quality", "0"});
  const Made smallest = make({"--mp3-quality", "9"});
  EXPECT_EQ(best.audio.frames, preset.audio.frames);
  EXPECT_EQ(smallest.audio.frames, preset.audio.frames);
  // Quality 9 must give a smaller file than quality 0, as a variable bitrate grows with quality.
  EXPECT_LT(smallest.bytes, best.bytes);

  struct Refused {
    std::vector<std::string> options;
    const char* message;
  } refused[] = {
      {{"--mp3-bitrate", "100"}, "option --mp3-bitrate takes one of 32, 40"},
      {{"--mp3-quality", "10"}, "option --mp3-quality takes a whole number from 0 (best) to 9"},
      {{"--mp3-quality", "2.5"}, "option --mp3-quality takes a whole number"},
      {{"--mp3-quality", "2", "--mp3-bitrate", "128"}, "cannot go together"},
  };
  // Each refused set of options must end with status 1 and name the problem on standard error.
  for (Refused& r : refused) {
    SCOPED_TRACE(r.message);
    r.options.push_back(pattern);
    const ProgramRun run = folder.Run(r.options);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tamboro
