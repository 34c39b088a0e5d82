// The encoder over the real LAME library; mpg123 decodes the results.
#include "output/lame_mp3_encoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "audio/work_dir.h"
#include "support/bytes_work_dir.h"
#include "support/captured_text.h"
#include "support/file_size_limit.h"
#include "support/mpg123_decoder.h"
#include "support/sound_files.h"
#include "support/test_folder.h"
#include "output/lame_bladeenc.h"
#include "platform/this_system.h"

namespace tamboro {
namespace {

using testing::BytesWorkDir;

// A 16-bit 44100 Hz WAV: quiet noise with loud clicks at the given frames
// (on the left channel only when stereo, so the channels differ).
std::string ClickWav(int channels, int frames, const std::vector<int>& clicks) {
  // Interleaved 16-bit samples, frames × channels long; for stereo, index 2k is the left channel
  // and 2k+1 the right.
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  uint32_t seed = 1;
  for (auto& s : pcm) {
    // A linear congruential step; the top 8 bits (0..255) minus 128 give noise in -128..127, under
    // 0.4% of full scale, far below the 0.2 threshold that Onset looks for.
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(static_cast<int>(seed >> 24) - 128);
  }
  // Each click is a decaying sine 200 frames long, cut short where it would pass the end of the
  // buffer.
  for (int at : clicks) {
    for (int i = 0; i < 200 && at + i < frames; ++i) {
      // Index (at + i) * channels is always channel 0, so the right channel of a stereo file keeps
      // only noise. At i = 5 the value is about 20000 × 0.997 × 0.92 ≈ 18350, well over 0.2 of
      // 32768 (≈ 6554).
      pcm[static_cast<size_t>(at + i) * channels] =
          static_cast<int16_t>(20000 * std::sin(i * 0.3) * std::exp(-i / 60.0));
    }
  }
  return testing::WavBytes(testing::Pcm16{44100, channels, std::move(pcm)});
}

struct Decoded {
  int channels = 0;
  int64_t frames = 0;
  std::vector<float> left;
};

Decoded DecodeMp3(const std::string& mp3, const std::string& wav) {
  Decoded d;
  std::string error;
  // ADD_FAILURE rather than ASSERT, because ASSERT macros return from a function that returns
  // void; the empty Decoded with 0 channels then fails the caller's checks.
  if (!testing::DecodeWithMpg123(mp3, wav, &error)) {
    ADD_FAILURE() << error;
    return d;
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  if (f == nullptr) return d;
  // libsndfile reads interleaved frames; the loop below keeps every channels-th value, which is
  // the left channel.
  std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  d.channels = info.channels;
  d.frames = info.frames;
  for (int64_t i = 0; i < info.frames; ++i) d.left.push_back(all[i * info.channels]);
  return d;
}

// The first frame where the left channel is loud after `from`.
int64_t Onset(const Decoded& d, int64_t from) {
  for (int64_t i = from; i < d.frames; ++i) {
    if (std::fabs(d.left[i]) > 0.2f) return i;
  }
  // -1 when no loud frame follows, which fails the caller's EXPECT_NEAR against a click position.
  return -1;
}

class LameMp3EncoderTest : public ::testing::Test {
 protected:
  testing::TestFolder folder;
  // Each test writes base + ".mp3" in its own folder.
  const std::string base = folder.path() + "song_03-15-08_02.05PM";
  BytesWorkDir work_dir;
  testing::CapturedFile out, err;
};

TEST_F(LameMp3EncoderTest, DecodesToTheMixChannelsLengthAndOnsets) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "mpg123, the independent reader, is the Linux tests' own";
  // 133077 frames, not a whole number of 1152-sample MP3 frames, so the decoded length must come
  // back within one frame.
  const int frames = 3 * 44100 + 777;
  // Click at the start, half a second in, and near the end (100000 + 200 < 133077).
  const std::vector<int> clicks = {0, 22050, 100000};
  for (int channels : {1, 2}) {
    work_dir.files["/prog/final.wav"] = ClickWav(channels, frames, clicks);
    LameMp3Encoder encoder(work_dir, Mp3EncoderLibrary(), {out.file(), err.file()});
    // The stereo flag is 1 only for the two-channel WAV.
    Mp3Result result = encoder.Encode("/prog/final.wav", base + ".mp3", channels == 2 ? 1 : 0, {});
    ASSERT_EQ(result.code, 0) << result.reason << err.text();
    EXPECT_EQ(result.reason, "");

    Decoded d = DecodeMp3(base + ".mp3", folder.path() + "decoded.wav");
    EXPECT_EQ(d.channels, channels);
    // One MPEG-1 Layer III frame (1152 samples) of slack for encoder delay and end padding.
    EXPECT_NEAR(d.frames, frames, 1152) << channels;
    int64_t from = 0;
    for (int click : clicks) {
      const int64_t onset = Onset(d, from);
      // 44 frames is about 1 ms at 44100 Hz.
      EXPECT_NEAR(onset, click, 44) << "click at " << click << ", channels " << channels;
      // Searching 5000 frames past a click skips its 200-frame tail and any ringing; the clicks
      // lie 22050 and 77950 frames apart, so the next one is still ahead.
      from = click + 5000;
    }
  }
  EXPECT_EQ(err.text(), "");
  const std::string messages = out.text();
  // rfind with position 0 matches only at the start, so this checks that the messages begin with
  // this text.
  EXPECT_EQ(messages.rfind("lame_enc.dll version 1.00 (15/3/2025)\nlame_enc Engine 3.", 0), 0u)
      << messages;
  EXPECT_NE(messages.find("Done: 99.99%     \r"), std::string::npos);
}

TEST_F(LameMp3EncoderTest, MissingLibraryIsAClearFailure) {
  work_dir.files["/prog/final.wav"] = ClickWav(2, 1000, {});
  // A name no system has, so loading fails and the reason must name it.
  LameMp3Encoder encoder(work_dir, {"libmp3lame_absent.so.0", EncoderKind::kLameFunctions},
                         {out.file(), err.file()});
  Mp3Result result = encoder.Encode("/prog/final.wav", base + ".mp3", 1, {});
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.reason.find("libmp3lame_absent.so.0"), std::string::npos) << result.reason;
  // The load failure goes to the error stream, and nothing is written under the output name.
  EXPECT_EQ(err.text(), "Error loading lame_enc.DLL");
  EXPECT_FALSE(std::filesystem::exists(base + ".mp3"));
}

// A run that cannot finish its MP3 leaves no part of it, and an earlier
// file of that name as it was.
TEST_F(LameMp3EncoderTest, FailedEncodingLeavesTheEarlierFile) {
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "a full disk is made with a POSIX file size limit";
  work_dir.files["/prog/final.wav"] = ClickWav(2, 5 * 44100, {0});
  // An existing file that a failed run must leave untouched.
  std::ofstream(base + ".mp3") << "an earlier song";
  LameMp3Encoder encoder(work_dir, Mp3EncoderLibrary(), {out.file(), err.file()});
  Mp3Result result;
  {
    // The block keeps the size limit around the Encode call only; writing past 4096 bytes then
    // fails with the "File too large" reason checked below.
    testing::FileSizeLimit full_disk(4096);
    result = encoder.Encode("/prog/final.wav", base + ".mp3", 1, {});
  }
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(err.text(), "Output file write error");
  EXPECT_NE(result.reason.find("File too large"), std::string::npos) << result.reason;
  std::ifstream in(base + ".mp3");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "an earlier song");
  // No leftover file whose name starts with ".tamboro-" may stay next to the output.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(base).parent_path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tamboro-")) << entry.path();
  }
}

// A library without LAME's functions (the C library) loads, but offers no
// stream; the encoder refuses it before writing anything.
TEST_F(LameMp3EncoderTest, LibraryWithoutLameFunctionsIsRefused) {
  // The C library loads on each platform but has none of LAME's functions.
  const std::string not_lame = ThisSystem() == System::kWindows ? "msvcrt.dll" : "libc.so.6";
  std::string error;
  std::unique_ptr<LameBladeEnc> layer = LameBladeEnc::Load(not_lame, &error);
  // Load succeeds: a missing function withdraws an operation instead of failing the load.
  ASSERT_NE(layer, nullptr) << error;
  for (BeOperation op : {BeOperation::kInitStream, BeOperation::kEncodeChunk,
                         BeOperation::kDeinitStream, BeOperation::kCloseStream,
                         BeOperation::kWriteVBRHeader, BeOperation::kWriteInfoTag}) {
    EXPECT_FALSE(layer->Offers(op)) << static_cast<int>(op);
  }
  // Version is the one operation still offered; it reports no engine.
  ASSERT_TRUE(layer->Offers(BeOperation::kVersion));
  BE_VERSION version{};
  layer->beVersion(&version);
  EXPECT_EQ(version.byDLLMajorVersion, 1);
  EXPECT_EQ(version.byMajorVersion, 0);  // no engine to report
  EXPECT_EQ(std::string(version.zHomepage), "");
  // Called all the same, the operations fail with a code instead of reaching
  // functions that are not there.
  BE_CONFIG config{};
  uint32_t samples = 0, size = 0;
  HBE_STREAM stream = 0;
  // With no LAME functions no stream can be made, so init gives BE_ERR_NO_MORE_HANDLES and no
  // handle.
  EXPECT_EQ(layer->beInitStream(&config, &samples, &size, &stream), BE_ERR_NO_MORE_HANDLES);
  // Handle 1 would name the first table slot, which is empty here.
  EXPECT_EQ(layer->beCloseStream(1), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(layer->beWriteVBRHeader((folder.path() + "none.mp3").c_str()), BE_ERR_INVALID_HANDLE);

  work_dir.files["/prog/final.wav"] = ClickWav(2, 1000, {});
  LameMp3Encoder encoder(work_dir, {not_lame, EncoderKind::kLameFunctions}, {out.file(), err.file()});
  Mp3Result result = encoder.Encode("/prog/final.wav", base + ".mp3", 1, {});
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.reason.find("lacks"), std::string::npos) << result.reason;
  // Here the message goes to the output stream, and the error stream stays empty.
  EXPECT_EQ(out.text(), "Unable to get LAME interfaces");
  EXPECT_EQ(err.text(), "");
  EXPECT_FALSE(std::filesystem::exists(base + ".mp3"));
}

TEST(LameBladeEncTest, StreamsSettingsAndTag) {
  // Builds whose library carries its own BladeEnc exports have no LameBladeEnc to test.
  if (Mp3EncoderLibrary().kind != EncoderKind::kLameFunctions) {
    GTEST_SKIP() << "this build speaks to the library's own BladeEnc exports";
  }
  std::string error;
  std::unique_ptr<LameBladeEnc> layer = LameBladeEnc::Load(Mp3EncoderLibrary().path, &error);
  ASSERT_NE(layer, nullptr) << error;
  BladeEnc& be = *layer;

  BE_VERSION version{};
  be.beVersion(&version);
  EXPECT_EQ(version.byDLLMajorVersion, 1);
  EXPECT_EQ(version.byMajorVersion, 3);  // LAME 3.x
  EXPECT_NE(std::string(version.zHomepage), "");

  BE_CONFIG config{};
  // A valid LAME record: 44100 Hz mono MPEG-1, VBR with a VBR header; each entry in the table
  // below spoils one field.
  config.dwConfig = BE_CONFIG_LAME;
  config.format.LHV1.dwStructVersion = 1;
  config.format.LHV1.dwStructSize = sizeof config;
  config.format.LHV1.dwSampleRate = 44100;
  config.format.LHV1.nMode = BE_MP3_MODE_MONO;
  config.format.LHV1.dwMpegVersion = MPEG1;
  config.format.LHV1.bWriteVBRHeader = 1;
  config.format.LHV1.bEnableVBR = 1;
  uint32_t samples = 0, size = 0;
  HBE_STREAM first = 0, second = 0;

  struct Bad {
    const char* what;
    void (*spoil)(BE_CONFIG&);
    BE_ERR code;
  } bad[] = {
      {"not the LAME record", [](BE_CONFIG& c) { c.dwConfig = 1; }, BE_ERR_INVALID_FORMAT},
      {"wrong record size", [](BE_CONFIG& c) { c.format.LHV1.dwStructSize = 300; },
       BE_ERR_INVALID_FORMAT},
      {"rate not MPEG-1", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 22050; },
       BE_ERR_INVALID_FORMAT_PARAMETERS},
      {"unknown mode", [](BE_CONFIG& c) { c.format.LHV1.nMode = 9; },
       BE_ERR_INVALID_FORMAT_PARAMETERS},
  };
  for (const Bad& b : bad) {
    // Each spoil starts from a fresh copy of the valid record.
    BE_CONFIG spoilt = config;
    b.spoil(spoilt);
    EXPECT_EQ(be.beInitStream(&spoilt, &samples, &size, &first), b.code) << b.what;
  }

  ASSERT_EQ(be.beInitStream(&config, &samples, &size, &first), BE_ERR_SUCCESSFUL);
  // One 1152-sample frame for mono; 2304 for joint stereo, since the count covers both interleaved
  // channels.
  EXPECT_EQ(samples, 1152u);
  config.format.LHV1.nMode = BE_MP3_MODE_JSTEREO;
  ASSERT_EQ(be.beInitStream(&config, &samples, &size, &second), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(samples, 2304u);
  // Two open streams get distinct handles.
  EXPECT_NE(first, second);

  std::vector<int16_t> pcm(samples, 1000);
  std::vector<uint8_t> mp3(size);
  uint32_t produced = 0;
  // Two samples more than init's count is refused with BE_ERR_BUFFER_TOO_SMALL.
  EXPECT_EQ(be.beEncodeChunk(second, samples + 2, pcm.data(), mp3.data(), &produced),
            BE_ERR_BUFFER_TOO_SMALL);
  // Handle 99 names no stream.
  EXPECT_EQ(be.beEncodeChunk(99, samples, pcm.data(), mp3.data(), &produced),
            BE_ERR_INVALID_HANDLE);

  // A whole stream to a file; the tag lands in the frame LAME left empty.
  const testing::TestFolder folder;
  const std::string path = folder.path() + "lame_layer.mp3";
  std::string file;
  // 40 chunks of 1152 stereo frames, 46080 frames, a little over one second.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(be.beEncodeChunk(second, samples, pcm.data(), mp3.data(), &produced), 0u);
    file.append(reinterpret_cast<char*>(mp3.data()), produced);
  }
  ASSERT_EQ(be.beDeinitStream(second, mp3.data(), &produced), 0u);
  file.append(reinterpret_cast<char*>(mp3.data()), produced);
  std::ofstream(path, std::ios::binary) << file;
  // The start of the file before the tag, to show the tag changes it.
  const std::string empty_frame_start = file.substr(0, 200);
  EXPECT_EQ(be.beCloseStream(second), 0u);
  // A closed handle no longer encodes.
  EXPECT_EQ(be.beEncodeChunk(second, samples, pcm.data(), mp3.data(), &produced),
            BE_ERR_INVALID_HANDLE);
  // The tag can still be written after close for the handle just closed.
  EXPECT_EQ(be.beWriteInfoTag(second, path.c_str()), 0u);
  std::ifstream in(path, std::ios::binary);
  std::stringstream tagged;
  tagged << in.rdbuf();
  // The tag is written in place: the file length does not change.
  EXPECT_EQ(tagged.str().size(), file.size());
  EXPECT_NE(tagged.str().substr(0, 200).find("Xing"), std::string::npos);
  EXPECT_NE(tagged.str().substr(0, 200), empty_frame_start);
  // A second tag write for the same handle is refused.
  EXPECT_EQ(be.beWriteInfoTag(second, path.c_str()), BE_ERR_INVALID_HANDLE);  // written once
  std::filesystem::remove(path);

  EXPECT_EQ(be.beCloseStream(first), 0u);
}

}  // namespace
}  // namespace tamboro
