// Files deeper than 16 bits and 16-bit files with dither, read back by sox
// (on Windows, which has no sox, by libsndfile): a 24-bit file holds the
// mix within half a 24-bit step, a float file holds it exactly, FLAC takes
// no floats, and the dither is TPDF noise of its level, the same bytes on
// every write, whatever order the file is read in.

#include "audio/sample_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "audio/audio_decoding.h"
#include "audio/audio_encoding.h"
#include "audio/compressed_encoding.h"
#include "audio/dither.h"
#include "audio/quantise.h"
#include "platform/this_system.h"
#include "support/sound_files.h"
#include "support/sox_decoder.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::FloatSound;
using testing::TestFolder;

// The file's samples at full scale 1.0, read by a reader other than ours.
FloatSound ReadBack(const std::string& path) {
  FloatSound sound;
  std::string error;
  if (ThisSystem() != System::kWindows) {
    EXPECT_TRUE(testing::DecodeFloatsWithSox(path, &sound, &error)) << error;
    return sound;
  }
  SF_INFO info{};
  SNDFILE* file = testing::OpenSoundFile(path, SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot read " << path;
    return sound;
  }
  sound.rate = info.samplerate;
  sound.channels = info.channels;
  sound.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  sf_readf_float(file, sound.samples.data(), info.frames);
  sf_close(file);
  return sound;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A stereo drum-like sound between the 16-bit steps: scaled from a 16-bit
// signal by a factor that lands no sample on a step.
Clip MixBetweenSteps(const TestFolder& dir, float scale) {
  const std::string source = dir.path() + "source.wav";
  EXPECT_TRUE(testing::WritePcm16(source, testing::TestSignal(48000, 2, 48000, 11, 0.9)));
  Clip clip;
  std::string error;
  EXPECT_TRUE(ReadAudioFile(source, &clip, &error)) << error;
  return clip.Scaled(scale);
}

std::vector<float> Samples(const Clip& clip) {
  std::vector<float> out(static_cast<size_t>(clip.frames() * clip.channels()));
  clip.Render(0, clip.frames(), out.data());
  return out;
}

TEST(TpdfDitherTest, TriangularWithinOneStepAndTheSameHoweverRead) {
  constexpr size_t kSamples = 300000;
  std::vector<float> whole(kSamples);
  TpdfDither first;
  first.Noise(0, kSamples, whole.data());

  double sum = 0, squares = 0;
  size_t inner = 0;  // within half a step: three quarters of a triangle
  for (float x : whole) {
    ASSERT_GT(x, -1.0f);
    ASSERT_LT(x, 1.0f);
    sum += x;
    squares += static_cast<double>(x) * x;
    if (std::fabs(x) < 0.5f) ++inner;
  }
  EXPECT_NEAR(sum / kSamples, 0.0, 0.005);
  EXPECT_NEAR(squares / kSamples, 1.0 / 6, 0.003);
  EXPECT_NEAR(static_cast<double>(inner) / kSamples, 0.75, 0.005);
  // Neighbours, in time or across the channels, draw independently: a weak
  // hash of the position would show as a correlation here.
  for (size_t lag : {1, 2, 3, 64}) {
    double products = 0;
    for (size_t i = 0; i + lag < kSamples; ++i) products += static_cast<double>(whole[i]) * whole[i + lag];
    EXPECT_NEAR(products / (kSamples - lag) / (1.0 / 6), 0.0, 0.01) << "lag " << lag;
  }

  // Read out of order, in odd pieces, by another generator: the same noise.
  std::vector<float> pieces(kSamples, std::numeric_limits<float>::quiet_NaN());
  TpdfDither second;
  second.Noise(200001, 7000, pieces.data() + 200001);
  for (size_t at = 0; at < kSamples;) {
    const size_t n = std::min<size_t>(4097, kSamples - at);
    second.Noise(at, n, pieces.data() + at);
    at += n;
  }
  EXPECT_EQ(pieces, whole);
}

TEST(SampleEncodingTest, TwentyFourBitsRoundAndClip) {
  struct Case {
    float in;
    int32_t out;
    bool clipped;
  };
  const Case cases[] = {{0.5f, 4194304, false},        {-1.0f, -8388608, false}, {1.0f, 8388607, true},
                        {1.5f, 8388607, true},         {-1.5f, -8388608, true},  {1.0f / 8388608, 1, false},
                        {std::nanf(""), 0, false},     {0.0f, 0, false}};
  for (const Case& c : cases) {
    int32_t out = -7;
    EXPECT_EQ(QuantiseTo24(&c.in, 1, &out), c.clipped ? 1 : 0) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(SampleEncodingTest, DeepFilesHoldTheMixAtTheirDepth) {
  TestFolder dir;
  const Clip mix = MixBetweenSteps(dir, 0.7f);
  const std::vector<float> want = Samples(mix);
  struct Case {
    const char* name;
    SampleDepth depth;
    double tolerance;  // in full scale
  };
  const Case cases[] = {
      {"deep.wav", SampleDepth::k24, 0.5 / 8388608 + 1e-9},
      {"deep.aiff", SampleDepth::k24, 0.5 / 8388608 + 1e-9},
      {"deep.flac", SampleDepth::k24, 0.5 / 8388608 + 1e-9},
      // sox reads a float through its own 32-bit integers: within a float's
      // step at full scale.
      {"float.wav", SampleDepth::kFloat32, 1.0 / 16777216},
      {"float.aiff", SampleDepth::kFloat32, 1.0 / 16777216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + c.name;
    const FileEncoding encoding{c.depth, false, true};
    std::string error;
    int64_t clipped = -1;
    AudioFileType type;
    CompressedFileType compressed;
    if (AudioFileTypeOf(path, &type)) {
      ASSERT_TRUE(WriteAudioFile(path, mix, type, encoding, &clipped, &error)) << error;
    } else {
      ASSERT_TRUE(CompressedFileTypeOf(path, &compressed));
      ASSERT_TRUE(WriteCompressedAudioFile(path, mix, compressed, encoding, &clipped, &error)) << error;
    }
    EXPECT_EQ(clipped, 0);
    const FloatSound got = ReadBack(path);
    EXPECT_EQ(got.rate, 48000);
    ASSERT_EQ(got.channels, 2);
    ASSERT_EQ(got.samples.size(), want.size());
    double worst = 0;
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::fabs(double{got.samples[i]} - want[i]));
    EXPECT_LE(worst, c.tolerance);
    // Written again, the same bytes: nothing of the moment goes in.
    const std::string again = dir.path() + "again_" + c.name;
    if (AudioFileTypeOf(again, &type)) {
      ASSERT_TRUE(WriteAudioFile(again, mix, type, encoding, nullptr, &error)) << error;
    } else {
      ASSERT_TRUE(WriteCompressedAudioFile(again, mix, compressed, encoding, nullptr, &error)) << error;
    }
    EXPECT_EQ(Bytes(again), Bytes(path));
  }

  std::string error;
  EXPECT_FALSE(WriteCompressedAudioFile(dir.path() + "f.flac", mix, CompressedFileType::kFlac,
                                        {SampleDepth::kFloat32, false, true}, nullptr, &error));
  EXPECT_EQ(error, "cannot write \"" + dir.path() + "f.flac\": a FLAC file cannot hold 32-bit float samples");
  EXPECT_FALSE(std::ifstream(dir.path() + "f.flac").good());
}

// Cut to 16 bits, the file minus the mix is the rounding alone (RMS
// 1/sqrt(12) of a step) or, dithered, the rounding of the mix plus TPDF
// noise (RMS 1/2 a step: 1/6 + 1/12 of a squared step), the same on every
// write; the clipped count is of the mix's samples either way.
TEST(SampleEncodingTest, SixteenBitsWithAndWithoutDither) {
  TestFolder dir;
  for (const char* name : {"cut.wav", "cut.aiff", "cut.flac"}) {
    for (bool dither : {false, true}) {
      SCOPED_TRACE(std::string(name) + (dither ? ", dithered" : ", rounded"));
      for (float scale : {0.7f, 1.6f}) {
        const Clip mix = MixBetweenSteps(dir, scale);
        const std::vector<float> want = Samples(mix);
        const FileEncoding encoding{SampleDepth::k16, dither, true};
        const std::string path = dir.path() + name;
        const std::string again = dir.path() + "again_" + name;
        std::string error;
        int64_t clipped = -1;
        int64_t rounded_clipped = -1;
        AudioFileType type;
        CompressedFileType compressed;
        if (AudioFileTypeOf(path, &type)) {
          ASSERT_TRUE(WriteAudioFile(path, mix, type, encoding, &clipped, &error)) << error;
          ASSERT_TRUE(WriteAudioFile(again, mix, type, encoding, nullptr, &error)) << error;
          ASSERT_TRUE(WriteAudioFile(dir.path() + "plain.wav", mix, AudioFileType::kWav, {}, &rounded_clipped, &error));
        } else {
          ASSERT_TRUE(CompressedFileTypeOf(path, &compressed));
          ASSERT_TRUE(WriteCompressedAudioFile(path, mix, compressed, encoding, &clipped, &error)) << error;
          ASSERT_TRUE(WriteCompressedAudioFile(again, mix, compressed, encoding, nullptr, &error)) << error;
          ASSERT_TRUE(WriteAudioFile(dir.path() + "plain.wav", mix, AudioFileType::kWav, {}, &rounded_clipped, &error));
        }
        EXPECT_EQ(Bytes(again), Bytes(path));
        EXPECT_EQ(clipped, rounded_clipped);
        if (scale > 1) {
          EXPECT_GT(clipped, 0);
          continue;
        }
        const FloatSound got = ReadBack(path);
        ASSERT_EQ(got.samples.size(), want.size());
        double squares = 0, worst = 0;
        for (size_t i = 0; i < want.size(); ++i) {
          const double steps = (double{got.samples[i]} - want[i]) * 32768;
          squares += steps * steps;
          worst = std::max(worst, std::fabs(steps));
        }
        const double rms = std::sqrt(squares / static_cast<double>(want.size()));
        EXPECT_NEAR(rms, dither ? 0.5 : 1 / std::sqrt(12.0), 0.02);
        EXPECT_LE(worst, dither ? 1.5 : 0.5);
      }
    }
  }
}

}  // namespace
}  // namespace tamboro
