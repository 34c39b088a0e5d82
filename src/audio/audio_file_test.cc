// Reading and writing sound files: 16-bit sound survives a round trip
// exactly, the bytes made on demand equal the file written, and bad files
// are refused by name.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
#include "audio/audio_probe.h"
#include "audio/byte_readers.h"
#include "audio/quantise.h"
#include "audio/sample_block.h"
#include "audio/sound_builder.h"
#include "platform/interrupt.h"
#include "platform/this_system.h"
#include "support/death_test_folder.h"
#include "support/full_disk.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"
#include "support/test_folder.h"
#include "support/user_interrupt.h"

namespace tamboro {
namespace {

using testing::Pcm16;
using testing::TestFolder;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AudioFileTest, SixteenBitRoundTripIsExact) {
  TestFolder dir;
  for (const char* ext : {".wav", ".aiff"}) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::string(ext) + " " + std::to_string(channels));
      Pcm16 sound = testing::TestSignal(44100, channels, 5000, 9, 0.9);
      sound.samples[0] = -32768;
      sound.samples[1] = 32767;
      sound.samples[2] = -1;
      const std::string in = dir.path() + "in" + ext;
      const std::string out = dir.path() + "out" + ext;
      ASSERT_TRUE(WritePcm16(in, sound));
      Clip clip;
      std::string error;
      ASSERT_TRUE(ReadAudioFile(in, &clip, &error)) << error;
      AudioFileType type;
      ASSERT_TRUE(AudioFileTypeOf(out, &type));
      int64_t clipped = -1;
      ASSERT_TRUE(WriteAudioFile(out, clip, type, {}, &clipped, &error)) << error;
      EXPECT_EQ(clipped, 0);
      EXPECT_EQ(MaxDifference(testing::ReadPcm16(out), sound), 0);
      if (type == AudioFileType::kWav) {
        EXPECT_EQ(FileBytes(out).size(), 44 + sound.samples.size() * 2);  // a 44-byte header
      }
      // Bytes made on demand, read in odd pieces after seeks, are the file's.
      std::unique_ptr<EncodedClipReader> reader = EncodedClipReader::Make(clip, type, &error);
      ASSERT_TRUE(reader);
      const std::string want = FileBytes(out);
      ASSERT_EQ(reader->Size(), want.size());
      std::string got(want.size(), '\0');
      for (uint64_t at : {uint64_t{7}, uint64_t{0}, want.size() - 3, uint64_t{8195}, uint64_t{45}}) {
        ASSERT_TRUE(reader->Seek(at));
        size_t pos = at;
        for (size_t n = 1; pos < want.size() && n < 9000; n = n * 3 + 1) {
          pos += reader->Read(got.data() + pos, std::min(n, want.size() - pos));
        }
        EXPECT_EQ(got.compare(at, pos - at, want, at, pos - at), 0) << "from " << at;
      }
    }
  }
}

// A file written by two threads, the writing one a block behind, is the
// bytes read in turn, its clip count theirs: over several blocks, a short
// last one, with and without dither.
TEST(AudioFileTest, AWrittenFileIsItsBytesReadInTurn) {
  TestFolder dir;
  for (const char* ext : {".wav", ".aiff"}) {
    for (int channels : {1, 2}) {
      for (bool dither : {false, true}) {
        SCOPED_TRACE(std::string(ext) + " " + std::to_string(channels) + (dither ? " dithered" : ""));
        const int64_t frames = 100'003;
        std::vector<float> samples(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < samples.size(); ++i) {
          samples[i] = 1.3f * std::sin(0.001f * static_cast<float>(i) * static_cast<float>(i % 7 + 1));
        }
        const Clip clip = Clip::FromBlock(std::make_shared<SampleBlock>(channels, std::move(samples)), 44100);
        AudioFileType type;
        const std::string out = dir.path() + "out" + ext;
        ASSERT_TRUE(AudioFileTypeOf(out, &type));
        FileEncoding encoding;
        encoding.dither = dither;
        int64_t clipped = -1;
        std::string error;
        ASSERT_TRUE(WriteAudioFile(out, clip, type, encoding, &clipped, &error)) << error;

        std::unique_ptr<EncodedClipReader> reader = EncodedClipReader::Make(clip, type, &error, dither);
        ASSERT_TRUE(reader);
        std::string want(reader->Size(), '\0');
        ASSERT_EQ(reader->Read(want.data(), want.size()), want.size());
        EXPECT_GT(reader->clipped(), 0);
        EXPECT_EQ(clipped, reader->clipped());
        EXPECT_TRUE(FileBytes(out) == want);
      }
    }
  }
}

TEST(AudioFileTest, QuantisingRoundsAndCountsClipping) {
  const float in[] = {0.25f, -1.0f, 1.0f, 1.5f, -1.5f, 3.4f / 32768, -3.6f / 32768, NAN, 32767.4f / 32768};
  const int16_t want[] = {8192, -32768, 32767, 32767, -32768, 3, -4, 0, 32767};
  int16_t out[9];
  EXPECT_EQ(QuantiseTo16(in, 9, out), 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

// The edges of the 16-bit range: a value that rounds to a 16-bit number is
// kept and not counted, one that would round past it is held at the edge and
// counted. Values are given scaled (times 32768), where the edges lie.
TEST(AudioFileTest, QuantisingAtTheEdgesOfTheRange) {
  const struct {
    float scaled;
    int16_t want;
    bool clipped;
  } cases[] = {
      {32767.0f, 32767, false},                              // full scale
      {32767.49f, 32767, false},                             // rounds down to it
      {std::nextafter(32767.5f, 0.0f), 32767, false},
      {32767.5f, 32767, true},                               // would round to 32768
      {32768.0f, 32767, true},                               // 1.0
      {std::nextafter(32768.0f, 1e9f), 32767, true},
      {1e30f, 32767, true},
      {INFINITY, 32767, true},
      {-32768.0f, -32768, false},                            // -1.0: full scale below
      {-32768.5f, -32768, false},                            // to the even neighbour
      {std::nextafter(-32768.5f, -1e9f), -32768, true},
      {-32769.0f, -32768, true},
      {-INFINITY, -32768, true},
  };
  std::vector<float> all;
  int64_t want_clipped = 0;
  for (const auto& c : cases) {
    const float in = c.scaled / 32768;  // exact: a power of two
    int16_t out = 0;
    EXPECT_EQ(QuantiseTo16(&in, 1, &out), c.clipped ? 1 : 0) << c.scaled;
    EXPECT_EQ(out, c.want) << c.scaled;
    all.push_back(in);
    want_clipped += c.clipped;
  }

  // Written to a WAV, the file holds the same values, as sox reads it (the
  // Windows tests have no sox: libsndfile reads it there), and the writer
  // counts the same clipped samples.
  TestFolder dir;
  const std::string wav = dir.path() + "edges.wav";
  const Clip clip = Clip::FromBlock(std::make_shared<SampleBlock>(1, all), 44100);
  int64_t clipped = -1;
  std::string error;
  ASSERT_TRUE(WriteAudioFile(wav, clip, AudioFileType::kWav, {}, &clipped, &error)) << error;
  EXPECT_EQ(clipped, want_clipped);
  Pcm16 read;
  if (ThisSystem() == System::kWindows) {
    read = testing::ReadPcm16(wav);
  } else {
    ASSERT_TRUE(testing::DecodeWithSox(wav, &read, &error)) << error;
  }
  ASSERT_EQ(read.samples.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(read.samples[i], cases[i].want) << cases[i].scaled;
}

// The file is written a block behind its making, on a thread of its own: a
// write that fails there (a full disk) still fails the call with the
// system's reason, and an earlier file of the name stays as it was.
TEST(AudioFileTest, AFullDiskFailsTheWriteAndKeepsTheEarlierFile) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "a full disk is made with a POSIX file size limit";
  TestFolder dir;
  const Clip twenty_seconds = Clip::Silence(44100, 2, 20 * 44100);  // 3.5 MB: several blocks
  for (const char* name : {"song.wav", "song.aiff"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path() + name;
    AudioFileType type;
    ASSERT_TRUE(AudioFileTypeOf(path, &type));
    testing::ExpectAFullDiskKeepsTheEarlierFile(path, 1 << 20, [&](std::string* why) {
      return WriteAudioFile(path, twenty_seconds, type, {}, nullptr, why);
    });
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"song.aiff", "song.wav"}));
}

// A caught signal stops the making at the next block, while the block
// before it may still be being written: the temporary file goes all the
// same. In a child process, since a caught signal stays noted.
TEST(AudioFileDeathTest, InterruptLeavesNoFile) {
  // The file's bytes, with a signal caught once a few blocks are made.
  class InterruptedReader : public ByteReader {
   public:
    explicit InterruptedReader(std::unique_ptr<EncodedClipReader> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_->Size(); }
    bool Seek(uint64_t offset) override { return bytes_->Seek(offset); }
    size_t Read(void* dst, size_t n) override {
      if (++reads_ == 4) testing::UserInterrupt();
      return bytes_->Read(dst, n);
    }

   private:
    std::unique_ptr<EncodedClipReader> bytes_;
    int reads_ = 0;
  };
  testing::DeathTestFolder dir;
  EXPECT_EXIT(
      {
        CatchInterrupts();
        std::string error;
        InterruptedReader reader(
            EncodedClipReader::Make(Clip::Silence(44100, 2, 60 * 44100), AudioFileType::kWav, &error));
        try {
          WriteToFile(reader, dir.path() + "song.wav", &error);
        } catch (const Interrupted&) {
          std::_Exit(std::filesystem::is_empty(dir.path()) ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AudioFileTest, TypeComesFromTheExtension) {
  AudioFileType type;
  EXPECT_TRUE(AudioFileTypeOf("/a/b.WAV", &type));
  EXPECT_EQ(type, AudioFileType::kWav);
  EXPECT_TRUE(AudioFileTypeOf("x.aif", &type));
  EXPECT_EQ(type, AudioFileType::kAiff);
  EXPECT_TRUE(AudioFileTypeOf("a.b/x.AiFf", &type));
  EXPECT_EQ(type, AudioFileType::kAiff);
  for (const char* bad : {"x.mp3", "x", "dir.wav/x", "5.dat", "x.wave", "x.wa", "x.", "x.aiffx"}) EXPECT_FALSE(AudioFileTypeOf(bad, &type)) << bad;
}

TEST(AudioFileTest, BadFilesAreRefusedByName) {
  TestFolder dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() + name, std::ios::binary) << bytes;
    return dir.path() + name;
  };
  const std::string good = dir.path() + "good.wav";
  ASSERT_TRUE(WritePcm16(good, testing::TestSignal(44100, 1, 1000, 1)));
  const std::string header = FileBytes(good).substr(0, 44);
  const std::string cases[] = {
      dir.path() + "missing.wav",
      write("empty.wav", ""),
      write("junk.wav", "this is not a sound file at all, just text"),
      write("cut-header.wav", header.substr(0, 20)),
  };
  for (const std::string& path : cases) {
    Clip clip;
    std::string error;
    EXPECT_FALSE(ReadAudioFile(path, &clip, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  // A float file of NaN (or one infinity among numbers) is no sound: played,
  // it would make the whole mix nonsense.
  for (const float odd : {std::nanf(""), INFINITY}) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::string path = dir.path() + (std::isnan(odd) ? "nan.wav" : "inf.wav");
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    std::vector<float> values(1000, std::isnan(odd) ? odd : 0.25f);
    values[500] = odd;
    ASSERT_EQ(sf_writef_float(sf, values.data(), 1000), 1000);
    sf_close(sf);
    Clip clip;
    std::string error;
    EXPECT_FALSE(ReadAudioFile(path, &clip, &error)) << path;
    EXPECT_EQ(error, "\"" + path + "\" holds " + (std::isnan(odd) ? "1000" : "1") +
                         " values that are no numbers (NaN or infinity), not a sound to play");
  }
  // A header that claims far more than the file holds: what is there is read.
  std::string lying = FileBytes(good).substr(0, 244);
  lying[40] = lying[41] = lying[42] = '\xff';
  lying[43] = '\x7f';
  Clip clip;
  std::string error;
  if (ReadAudioFile(write("lying.wav", lying), &clip, &error)) {
    EXPECT_LE(clip.frames(), 100);
  } else {
    EXPECT_NE(error.find("lying.wav"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tamboro

namespace tamboro {
namespace {

// A decoder that plays a blip of `loud` frames, then silence, `frames` in
// all, and counts the frames it gives.
class CountingSource : public FrameSource {
 public:
  CountingSource(int rate, int64_t frames, int64_t loud, int64_t hint = 0)
      : rate_(rate), frames_(frames), loud_(loud), hint_(hint) {}
  int channels() const override { return 1; }
  int rate() const override { return rate_; }
  int64_t frames_hint() const override { return hint_; }
  bool Read(float* out, int64_t n, int64_t* got, std::string*) override {
    *got = std::min(n, frames_ - given_);
    for (int64_t i = 0; i < *got; ++i) out[i] = given_ + i < loud_ ? 0.25f : 0.0f;
    given_ += *got;
    return true;
  }
  int64_t given() const { return given_; }

 private:
  int rate_;
  int64_t frames_, loud_, hint_, given_ = 0;
};

// A sound is read no further than the longest a song can play (one frame
// past it, to know), and refused by name; a long quiet one is kept as the
// few blocks that sound and silence.
// A sound of any name is read and described; what is no sound says why.
TEST(AudioFileTest, SoundsOfAnyNameAreReadAndProbed) {
  TestFolder dir;
  const std::string good = dir.path() + "Caf\xc3\xa9 \xce\xa9 kick.wav";
  const Pcm16 sound = testing::TestSignal(22050, 2, 3000, 3, 0.5);
  std::ofstream(std::filesystem::path(std::u8string(good.begin(), good.end())), std::ios::binary)
      << testing::WavBytes(sound);
  Clip clip;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(good, &clip, &error)) << error;
  EXPECT_EQ(clip.frames(), 3000);
  EXPECT_EQ(clip.channels(), 2);
  AudioFileInfo info;
  ASSERT_TRUE(ProbeAudioFile(good, &info, &error)) << error;
  EXPECT_EQ(info.format, "WAV (Microsoft)");
  EXPECT_EQ(info.rate, 22050);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.frames, 3000);

  std::ofstream(dir.path() + "empty.wav");
  std::ofstream(dir.path() + "junk.wav") << "this is not a sound file at all, just text";
  std::filesystem::create_directory(dir.path() + "folder.wav");
  const struct {
    std::string path;
    std::string probed;  // the reason, or how it starts
  } cases[] = {
      {dir.path() + "missing.wav", "no such file"},
      {dir.path() + "folder.wav", "it is a folder, not a sound file"},
      {dir.path() + "empty.wav", "the file is empty"},
      {dir.path() + "junk.wav", "not a sound file libsndfile reads: "},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ProbeAudioFile(c.path, &info, &error)) << c.path;
    EXPECT_EQ(error.rfind(c.probed, 0), 0u) << error;
  }
  EXPECT_FALSE(ReadAudioFile(dir.path() + "empty.wav", &clip, &error));
  EXPECT_EQ(error, "cannot read \"" + dir.path() + "empty.wav\": the file is empty");
}

TEST(AudioFileTest, LongSoundsAreReadOnlyAsFarAsASongCanPlay) {
  Clip clip;
  std::string error;
  CountingSource endless(100, INT64_MAX, INT64_MAX);
  EXPECT_FALSE(DecodeFrames(endless, "endless.flac", 60, &clip, &error));
  EXPECT_EQ(error, "\"endless.flac\" is longer than 60 seconds, longer than any song can play");
  EXPECT_EQ(endless.given(), 60 * 100 + 1);

  constexpr int64_t kTenMinutes = 600 * 44100;
  CountingSource quiet(44100, kTenMinutes, 1000);
  ASSERT_TRUE(DecodeFrames(quiet, "quiet.flac", kLongestSoundSeconds, &clip, &error)) << error;
  EXPECT_EQ(clip.frames(), kTenMinutes);
  int64_t held = 0;
  for (const Piece& p : clip.Pieces()) held += p.sound && p.sound->Samples() ? p.sound->frames() : 0;
  EXPECT_LE(held, kBuilderBlockFrames);
  float frames[4];
  clip.Render(998, 2, frames);
  clip.Render(kTenMinutes - 2, 2, frames + 2);
  EXPECT_EQ(std::vector<float>(frames, frames + 4), (std::vector<float>{0.25f, 0.25f, 0, 0}));
}

// The length a header claims sizes the read buffer and no more: any claim,
// the largest included (a fuzzed FLAC header said INT64_MAX), reads the
// frames that are there.
TEST(AudioFileTest, AHeaderMayClaimAnyLength) {
  for (int64_t hint : {int64_t{-5}, int64_t{0}, int64_t{1}, int64_t{8191}, int64_t{8192}, INT64_MAX}) {
    CountingSource sound(44100, 20000, 300, hint);
    Clip clip;
    std::string error;
    ASSERT_TRUE(DecodeFrames(sound, "claims.flac", kLongestSoundSeconds, &clip, &error)) << hint << ": " << error;
    EXPECT_EQ(clip.frames(), 20000) << hint;
  }
}

}  // namespace
}  // namespace tamboro
