// FLAC and Ogg Vorbis files, read back by sox (not by the code that wrote
// them): FLAC holds exactly the WAV's samples, Ogg the same sound, both
// count the WAV's clipping, and a file that cannot be finished (a full disk,
// an interrupted run) leaves nothing behind. The Windows tests have no sox:
// there libsndfile reads the files back, which shows at least that the
// Windows build's own library writes both.

#include "audio/compressed_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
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

double Rms(const Pcm16& sound) {
  double sum = 0;
  for (const double s : sound.samples) sum += s * s;
  return std::sqrt(sum / static_cast<double>(sound.samples.size()));
}

// Root-mean-square of a - b over root-mean-square of a: about 1.4 for
// unrelated sounds of one level, far less for a sound and its coded copy.
double RelativeError(const Pcm16& a, const Pcm16& b) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    const double x = a.samples[i];
    const double d = x - b.samples[i];
    signal += x * x;
    noise += d * d;
  }
  return std::sqrt(noise / signal);
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CompressedEncodingTest, FlacHoldsTheWavSamplesOggTheSameSound) {
  TestFolder dir;
  for (int channels : {1, 2}) {
    // Loud enough that a share of the samples do not fit 16 bits.
    const std::string source = dir.path() + "source.wav";
    ASSERT_TRUE(WritePcm16(source, testing::TestSignal(44100, channels, 30000, 5, 0.9)));
    Clip clip;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(source, &clip, &error)) << error;
    clip = clip.Scaled(1.4f);

    int64_t wav_clipped = -1;
    const std::string wav = dir.path() + "out.wav";
    ASSERT_TRUE(WriteAudioFile(wav, clip, AudioFileType::kWav, {}, &wav_clipped, &error)) << error;
    ASSERT_GT(wav_clipped, 0);
    const Pcm16 want = testing::ReadPcm16(wav);

    for (const auto& [type, name] : {std::pair{CompressedFileType::kFlac, "out.flac"},
                                     std::pair{CompressedFileType::kOggVorbis, "out.ogg"}}) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(channels) + " channels");
      const std::string path = dir.path() + name;
      int64_t clipped = -1;
      ASSERT_TRUE(WriteCompressedAudioFile(path, clip, type, {}, &clipped, &error)) << error;
      EXPECT_EQ(clipped, wav_clipped);
      Pcm16 got;
      if (ThisSystem() == System::kWindows) {
        got = testing::ReadPcm16(path);
      } else {
        ASSERT_TRUE(testing::DecodeWithSox(path, &got, &error)) << error;
      }
      EXPECT_EQ(got.rate, 44100);
      EXPECT_EQ(got.channels, channels);
      EXPECT_EQ(got.frames(), want.frames());
      if (type == CompressedFileType::kFlac) {
        EXPECT_EQ(testing::MaxDifference(got, want), 0);
      } else if (got.samples.size() == want.samples.size()) {
        // A lossy coder keeps the level and the shape, not the noise's
        // every sample.
        EXPECT_NEAR(Rms(got) / Rms(want), 1.0, 0.03);
        EXPECT_LT(RelativeError(want, got), 0.4);
      }
    }
  }
}

TEST(CompressedEncodingTest, TypeComesFromTheExtension) {
  CompressedFileType type;
  EXPECT_TRUE(CompressedFileTypeOf("/a/b.FLAC", &type));
  EXPECT_EQ(type, CompressedFileType::kFlac);
  EXPECT_TRUE(CompressedFileTypeOf("x.Ogg", &type));
  EXPECT_EQ(type, CompressedFileType::kOggVorbis);
  for (const char* bad : {"x.wav", "x.oga", "x", "dir.flac/x", "x.flac.tmp"}) {
    EXPECT_FALSE(CompressedFileTypeOf(bad, &type)) << bad;
  }
}

// A disk that fills up part way: the reason names the file, an earlier file
// of that name stays as it was, and no temporary file is left.
TEST(CompressedEncodingTest, FullDiskLeavesTheEarlierFile) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "a full disk is made with a POSIX file size limit";
  TestFolder dir;
  const std::string source = dir.path() + "source.wav";
  ASSERT_TRUE(WritePcm16(source, testing::TestSignal(44100, 2, 441000, 3)));
  Clip clip;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(source, &clip, &error)) << error;
  for (const auto& [type, name] : {std::pair{CompressedFileType::kFlac, "song.flac"},
                                   std::pair{CompressedFileType::kOggVorbis, "song.ogg"}}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path() + name;
    testing::ExpectAFullDiskKeepsTheEarlierFile(path, 20000, [&, type = type](std::string* why) {
      return WriteCompressedAudioFile(path, clip, type, {}, nullptr, why);
    });
  }
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"song.flac", "song.ogg", "source.wav"}));
}

// A caught signal stops the writing at the next block and takes the
// temporary file with it. In a child process, since a caught signal stays
// noted for the rest of the process.
TEST(CompressedEncodingDeathTest, InterruptLeavesNoFile) {
  testing::DeathTestFolder dir;
  const Clip minute = Clip::Silence(44100, 2, 60 * 44100);
  for (const auto& [type, name] : {std::pair{CompressedFileType::kFlac, "song.flac"},
                                   std::pair{CompressedFileType::kOggVorbis, "song.ogg"}}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          CatchInterrupts();
          testing::UserInterrupt();
          std::string error;
          try {
            WriteCompressedAudioFile(dir.path() + name, minute, type, {}, nullptr, &error);
          } catch (const Interrupted&) {
            std::_Exit(std::filesystem::is_empty(dir.path()) ? 0 : 2);
          }
          std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace tamboro
