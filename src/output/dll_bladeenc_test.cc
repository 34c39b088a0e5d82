// The layer over a library's own BladeEnc exports. Every build checks how it
// meets a library that is missing or lacks the exports; where the build's
// library is lame_enc.dll, whole streams go through it.
#include "output/dll_bladeenc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "output/lame_mp3_encoder.h"
#include "platform/encoder_library.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "support/bytes_work_dir.h"
#include "support/captured_text.h"
#include "support/sound_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

std::string Tone(int channels, int frames) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(0.05 * (i / channels)));
  return testing::WavBytes(testing::Pcm16{44100, channels, std::move(pcm)});
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DllBladeEncTest : public ::testing::Test {
 protected:
  testing::TestFolder dir;
  testing::BytesWorkDir work_dir;
  testing::CapturedFile out, err;
};

TEST_F(DllBladeEncTest, AMissingLibraryIsSaidAsAMissingLameIs) {
  work_dir.files["/prog/final.wav"] = Tone(2, 1000);
  LameMp3Encoder encoder(work_dir, {"lame_enc_absent.dll", EncoderKind::kBladeEncExports}, {out.file(), err.file()});
  const Mp3Result result = encoder.Encode("/prog/final.wav", dir.path() + "song.mp3", 1, {});
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(err.text(), "Error loading lame_enc.DLL");
  EXPECT_EQ(result.reason.rfind("the MP3 encoder library could not be loaded (", 0), 0u) << result.reason;
  EXPECT_EQ(KindOfPath(dir.path() + "song.mp3"), PathKind::kNothing);
}

TEST_F(DllBladeEncTest, ALibraryWithoutTheExportsOffersNothingAndIsRefused) {
  // The system's C library: it loads, but exports no BladeEnc.
  const std::string system_library = NativePathSyntax() == PathSyntax::kWindows ? "kernel32.dll" : "libc.so.6";
  std::string error;
  std::unique_ptr<DllBladeEnc> layer = DllBladeEnc::Load(system_library, &error);
  ASSERT_NE(layer, nullptr) << error;
  for (BeOperation op : {BeOperation::kInitStream, BeOperation::kEncodeChunk, BeOperation::kDeinitStream,
                         BeOperation::kCloseStream, BeOperation::kVersion, BeOperation::kWriteVBRHeader,
                         BeOperation::kWriteInfoTag}) {
    EXPECT_FALSE(layer->Offers(op)) << static_cast<int>(op);
  }
  // Called all the same, they fail with a code rather than call nothing.
  BE_CONFIG config{};
  uint32_t samples = 0, size = 0;
  HBE_STREAM stream = 0;
  EXPECT_EQ(layer->beInitStream(&config, &samples, &size, &stream), BE_ERR_NO_MORE_HANDLES);
  EXPECT_EQ(layer->beCloseStream(1), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(layer->beWriteVBRHeader("x.mp3"), BE_ERR_INVALID_HANDLE);

  work_dir.files["/prog/final.wav"] = Tone(2, 1000);
  LameMp3Encoder encoder(work_dir, {system_library, EncoderKind::kBladeEncExports}, {out.file(), err.file()});
  const Mp3Result result = encoder.Encode("/prog/final.wav", dir.path() + "song.mp3", 1, {});
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(out.text(), "Unable to get LAME interfaces");
  EXPECT_EQ(KindOfPath(dir.path() + "song.mp3"), PathKind::kNothing);
}

TEST_F(DllBladeEncTest, EncodesWithTheLibraryAndTagsAFileOfAnyName) {
  const EncoderLibrary library = Mp3EncoderLibrary();
  if (library.kind != EncoderKind::kBladeEncExports) GTEST_SKIP() << "this build speaks to LAME's own functions";
  std::string error;
  std::unique_ptr<DllBladeEnc> layer = DllBladeEnc::Load(library.path, &error);
  ASSERT_NE(layer, nullptr) << error;
  BE_VERSION version{};
  layer->beVersion(&version);
  EXPECT_EQ(version.byMajorVersion, 3);  // LAME 3.x

  // A record that is not ours whole never reaches the library.
  BE_CONFIG config{};
  config.dwConfig = BE_CONFIG_LAME;
  config.format.LHV1.dwStructVersion = 1;
  config.format.LHV1.dwStructSize = sizeof(BE_CONFIG) + 64;
  uint32_t samples = 0, size = 0;
  HBE_STREAM stream = 0;
  EXPECT_EQ(layer->beInitStream(&config, &samples, &size, &stream), BE_ERR_INVALID_FORMAT);

  // Mono and stereo, into names the ANSI code page holds and names it lacks.
  const struct {
    int channels;
    const char* name;
  } cases[] = {{1, "mono song.mp3"}, {2, "Caf\xc3\xa9 song.mp3"}, {2, "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 song.mp3"}};
  for (const auto& c : cases) {
    work_dir.files["/prog/final.wav"] = Tone(c.channels, 3 * 44100);
    LameMp3Encoder encoder(work_dir, library, {out.file(), err.file()});
    const std::string mp3 = dir.path() + c.name;
    const Mp3Result result = encoder.Encode("/prog/final.wav", mp3, c.channels == 2 ? 1 : 0, {});
    ASSERT_EQ(result.code, 0) << c.name << ": " << result.reason << err.text();
    EXPECT_EQ(result.warning, "") << c.name;
    // The first frame holds the filled-in tag, not the empty one left for it.
    const std::string bytes = FileBytes(mp3);
    ASSERT_GT(bytes.size(), 4096u) << c.name;
    const std::string first = bytes.substr(0, 1024);
    EXPECT_TRUE(first.find("Info") != std::string::npos || first.find("Xing") != std::string::npos) << c.name;
    EXPECT_NE(first.find("LAME"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace tamboro
