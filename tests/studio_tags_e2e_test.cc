// Tags from the binary, read back by programs of their own (mutagen and
// ffprobe): every format, the stems too, the sound as it is untagged, and
// no tags at all unless asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "console/version.h"
#include "support/ktb_builder.h"
#include "support/mpg123_decoder.h"
#include "support/program_folder.h"
#include "support/require_tool.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"

namespace tamboro {
namespace {

using testing::KtbBuilder;
using Tags = std::map<std::string, std::string>;

ProgramFolder::Contents WithTagModule() {
  ProgramFolder::Contents contents;
  contents.tag_module = true;
  return contents;
}

const std::string kProgram = std::string("TAMBORO v") + kVersionText;

// A program's standard output ("" when it cannot run).
std::string OutputOf(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The tags as mutagen-inspect lists them, "KEY=value" a line, the value
// after the first '=' (an ID3 comment's reads "=XXX=text": its description,
// language and text).
Tags MutagenTags(const std::string& path) {
  Tags tags;
  const std::string out = OutputOf("mutagen-inspect '" + path + "' 2>&1");
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    const size_t equals = line.find('=');
    if (line.starts_with("-") || equals == std::string::npos) continue;
    tags[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return tags;
}

// A WAV's RIFF INFO texts as ffprobe reads them (mutagen reads its ID3 chunk).
Tags FfprobeTags(const std::string& path) {
  Tags tags;
  const std::string out =
      OutputOf("ffprobe -v error -show_entries format_tags -of default=noprint_wrappers=1 '" + path + "'");
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    const size_t equals = line.find('=');
    if (!line.starts_with("TAG:") || equals == std::string::npos) continue;
    tags[line.substr(4, equals - 4)] = line.substr(equals + 1);
  }
  return tags;
}

std::string LocalDate(std::time_t t) {
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&t));
  return text;
}

// The file's sound as an outside decoder gives it.
testing::Pcm16 Decoded(const ProgramFolder& folder, const std::string& name) {
  std::string path = folder.Path(name);
  std::string error;
  if (name.ends_with(".mp3")) {
    const std::string wav = path + ".decoded.wav";
    EXPECT_TRUE(testing::DecodeWithMpg123(path, wav, &error)) << error;
    path = wav;
  }
  testing::Pcm16 sound;
  EXPECT_TRUE(testing::DecodeWithSox(path, &sound, &error)) << error;
  return sound;
}

// Two drums a beat apart at 120 BPM, each its own sample.
std::string Pattern(int hits = 8) {
  std::vector<uint32_t> kick, snare;
  for (int i = 0; i < hits; ++i) (i % 2 ? snare : kick).push_back(100 + 500 * static_cast<uint32_t>(i));
  return KtbBuilder::NewLayout()
      .Sample(0, "Samples\\Kick Drum.wav")
      .Sample(2, "Samples\\snare.wav")
      .Hits(0, kick)
      .Hits(1, snare)
      .Build();
}

void WriteSong(const ProgramFolder& folder, int hits = 8) {
  folder.WriteFile("Samples/Kick Drum.wav", testing::WavBytes(testing::TestSignal(44100, 1, 9000, 1, 0.5)));
  folder.WriteFile("Samples/snare.wav", testing::WavBytes(testing::TestSignal(44100, 1, 4000, 2, 0.5)));
  folder.WriteFile("song.ktb", Pattern(hits));
}

// The keys each format's tags have in mutagen's listing.
struct TagKeys {
  const char *title, *artist, *comment, *bpm, *encoder, *date;
};
constexpr TagKeys kId3{"TIT2", "TPE1", "COMM", "TBPM", "TSSE", "TDRC"};
constexpr TagKeys kVorbis{"TITLE", "ARTIST", "COMMENT", "BPM", "ENCODER", "DATE"};

TEST(StudioTagsE2eTest, EveryFormatAndItsStemsCarryTheTagsAndSoundAsUntagged) {
  ASSERT_TRUE(testing::RequireTool("mutagen-inspect", "python3-mutagen"));
  ASSERT_TRUE(testing::RequireTool("ffprobe", "ffmpeg"));
  const struct {
    std::string format;
    TagKeys keys;
    std::string comment;  // as mutagen lists it
    Tags untagged;        // what the encoder writes of its own
  } cases[] = {
      {"mp3", kId3, "=XXX=made by " + kProgram + " from song.ktb", {}},
      {"wav", kId3, "=XXX=made by " + kProgram + " from song.ktb", {}},
      {"aiff", kId3, "=XXX=made by " + kProgram + " from song.ktb", {}},
      {"flac", kVorbis, "made by " + kProgram + " from song.ktb", {}},
      {"ogg", kVorbis, "made by " + kProgram + " from song.ktb", {{"ENCODER", "libsndfile"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ProgramFolder folder(WithTagModule());
    WriteSong(folder);
    const std::string ext = "." + c.format;
    ASSERT_EQ(folder.Run({"-q", "-o", "plain" + ext, "song.ktb", c.format}).exit_code, 0);
    const std::string before = LocalDate(std::time(nullptr));
    const ProgramRun run = folder.Run({"-q", "--stems", "--title", "Night Groove", "--artist", "Ünïcode Band", "--bpm",
                                       "173.6", "-o", "tagged" + ext, "song.ktb", c.format});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::string after = LocalDate(std::time(nullptr));

    Tags tags = MutagenTags(folder.Path("tagged" + ext));
    const std::string date = tags.count(c.keys.date) ? tags.at(c.keys.date) : "";
    EXPECT_TRUE(date == before || date == after) << date;
    tags.erase(c.keys.date);
    EXPECT_EQ(tags, (Tags{{c.keys.title, "Night Groove"},
                          {c.keys.artist, "Ünïcode Band"},
                          {c.keys.comment, c.comment},
                          {c.keys.bpm, "174"},
                          {c.keys.encoder, kProgram}}));
    // A stem's title adds its drum; its other tags are the mix's.
    const Tags stem = MutagenTags(folder.Path("tagged_drum01_Kick Drum" + ext));
    EXPECT_EQ(stem.count(c.keys.title) ? stem.at(c.keys.title) : "", "Night Groove \u2014 Kick Drum");
    EXPECT_EQ(stem.count(c.keys.artist) ? stem.at(c.keys.artist) : "", "Ünïcode Band");
    if (c.format == "wav") {
      EXPECT_EQ(FfprobeTags(folder.Path("tagged.wav")),
                (Tags{{"title", "Night Groove"}, {"artist", "Ünïcode Band"},
                      {"comment", "made by " + kProgram + " from song.ktb"}, {"encoder", kProgram}, {"date", date}}));
    }
    EXPECT_EQ(MutagenTags(folder.Path("plain" + ext)), c.untagged);  // untagged unless asked

    const testing::Pcm16 plain = Decoded(folder, "plain" + ext);
    const testing::Pcm16 tagged = Decoded(folder, "tagged" + ext);
    EXPECT_GT(plain.frames(), 44100);
    EXPECT_EQ(tagged.channels, plain.channels);
    EXPECT_TRUE(tagged.samples == plain.samples) << "the tagged file sounds otherwise";
  }
}

// Each tag's default, one given empty left out, and a tempo only where the
// hits give one (fewer than four onsets give none).
TEST(StudioTagsE2eTest, DefaultsAndTagsLeftOut) {
  ASSERT_TRUE(testing::RequireTool("mutagen-inspect", "python3-mutagen"));
  const std::string comment = "made by " + kProgram + " from song.ktb";
  const struct {
    std::vector<std::string> options;
    int hits;
    Tags expected;  // the date aside
  } cases[] = {
      {{"--tags"}, 8, {{"TITLE", "song"}, {"COMMENT", comment}, {"BPM", "120"}, {"ENCODER", kProgram}}},
      {{"--comment", ""}, 8, {{"TITLE", "song"}, {"BPM", "120"}, {"ENCODER", kProgram}}},
      {{"--artist", "Duo", "--title", ""}, 3, {{"ARTIST", "Duo"}, {"COMMENT", comment}, {"ENCODER", kProgram}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0]);
    ProgramFolder folder(WithTagModule());
    WriteSong(folder, c.hits);
    std::vector<std::string> args = {"-q", "-o", "song.flac"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"song.ktb", "flac"});
    const ProgramRun run = folder.Run(args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    Tags tags = MutagenTags(folder.Path("song.flac"));
    EXPECT_EQ(tags.erase("DATE"), 1u);
    EXPECT_EQ(tags, c.expected);
  }
}

}  // namespace
}  // namespace tamboro
