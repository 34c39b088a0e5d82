/*
 * Tests EncodeMp3 against a fake encoder layer that records every call and turns each 16-bit
 * sample into one output byte, so the MP3 file and the order of calls can be compared exactly. The
 * fixture holds a work dir serving "/prog/final.wav", captured out and err files, and a flag that
 * stands for a layer that failed to load; Encode and EncodeWith pass all of these to EncodeMp3.
 * The tests cover chunked streaming and the tag, the configuration handed to the layer, progress
 * text, the full-depth float feed with its clip count, and every failure with its message and
 * report reason. They also check that the MP3 appears whole or not at all, leaving any earlier
 * file of that name as it was.
 */
#include "output/encode_mp3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <sstream>
#include <vector>

#include "audio/clip.h"
#include "audio/memory_work_dir.h"
#include "audio/work_dir.h"
#include "output/bladeenc.h"
#include "platform/this_system.h"
#include "support/bytes_work_dir.h"
#include "support/captured_text.h"
#include "support/file_size_limit.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::BytesWorkDir;

// A library that records its calls and produces one byte per 16-bit sample.
class FakeLibrary : public BladeEnc {
 public:
  // Each entry names the operation with its handle and sample count, e.g. "encode 7 1000", so a
  // test compares the whole sequence in one assertion.
  std::vector<std::string> calls;
  // A copy of the configuration last given to beInitStream, so fields can be checked after the
  // run.
  BE_CONFIG config{};
  // Handed back by beInitStream; the encoder feeds at most this many samples per call, so 2200
  // samples go as 1000, 1000 and 200.
  uint32_t chunk_samples = 1000;
  uint32_t buffer_size = 4000;
  BE_ERR init_error = 0;
  // Compared with the count of earlier encode calls, so 0 fails the first call and 1 the second;
  // -1 fails none.
  int encode_error_at = -1;  // which beEncodeChunk call fails
  BE_ERR encode_error = 0;
  int encodes = 0;
  BE_ERR close_error = 0;
  BE_ERR tag_error = 0;
  // Operations that Offers reports as absent, for checking that EncodeMp3 refuses before calling
  // anything.
  std::set<BeOperation> lacking;

  bool Offers(BeOperation operation) const override { return !lacking.contains(operation); }
  BE_ERR beInitStream(BE_CONFIG* c, uint32_t* s, uint32_t* b, HBE_STREAM* h) override {
    calls.push_back("init");
    config = *c;
    *s = chunk_samples;
    *b = buffer_size;
    *h = 7;
    // The out-parameters are filled before init_error is returned, so a failed init still hands
    // out handle 7.
    return init_error;
  }
  BE_ERR beEncodeChunk(HBE_STREAM h, uint32_t n, const int16_t* pcm, uint8_t* out,
                       uint32_t* produced) override {
    calls.push_back("encode " + std::to_string(h) + " " + std::to_string(n));
    // The count goes up even on the failing call.
    if (encodes++ == encode_error_at) return encode_error;
    // Writes the low byte of each sample, at most buffer_size bytes, yet reports n produced; with
    // buffer_size 10 the encoder sees a count past its buffer, which the failure case below
    // expects to fail as code 5.
    for (uint32_t i = 0; i < n && i < buffer_size; ++i) out[i] = static_cast<uint8_t>(pcm[i]);
    *produced = n;  // may claim more than the buffer holds
    return 0;
  }
  std::vector<float> floats_left, floats_right;  // what beEncodeChunkFloatS16NI was given
  BE_ERR beEncodeChunkFloatS16NI(HBE_STREAM h, uint32_t n, const float* left, const float* right, uint8_t*,
                                 uint32_t* produced) override {
    calls.push_back("encode floats " + std::to_string(h) + " " + std::to_string(n));
    // Appended across calls, so a test sees each channel's whole stream.
    floats_left.insert(floats_left.end(), left, left + n);
    floats_right.insert(floats_right.end(), right, right + n);
    *produced = 0;
    return 0;
  }
  BE_ERR beDeinitStream(HBE_STREAM h, uint8_t* out, uint32_t* produced) override {
    calls.push_back("deinit " + std::to_string(h));
    // Every finished output therefore ends in these three bytes: 2200 samples give a file of 2200
    // + 3.
    std::memcpy(out, "END", 3);
    *produced = 3;
    return 0;
  }
  BE_ERR beCloseStream(HBE_STREAM h) override {
    calls.push_back("close " + std::to_string(h));
    // A failing close is expected to become a warning in the report, not a failure.
    return close_error;
  }
  // Fixed values whose printed form the chunk test checks: DLL version 1 and 5 print as 1.05,
  // engine 3 and 100 as 3.100, and the date as day/month/year.
  void beVersion(BE_VERSION* v) const override {
    v->byDLLMajorVersion = 1;
    v->byDLLMinorVersion = 5;
    v->byMajorVersion = 3;
    v->byMinorVersion = 100;
    v->byDay = 9;
    v->byMonth = 12;
    v->wYear = 2024;
    std::strcpy(v->zHomepage, "http://example.org");
  }
  // The tag goes into the finished stream before the file takes its name:
  // the path of a temporary file beside it is recorded as such.
  static std::string Tagged(const std::string& path) {
    // A temporary file starting with ".tamboro-" and ending in ".tmp" that still exists means the
    // tag is written before the file is renamed to its final name.
    const bool unnamed = path.find("/.tamboro-") != std::string::npos && path.ends_with(".tmp") &&
                         std::filesystem::is_regular_file(path);
    return unnamed ? "<unnamed file>" : path;
  }
  BE_ERR beWriteVBRHeader(const char* path) override {
    calls.push_back("vbrheader " + Tagged(path));
    return 0;
  }
  BE_ERR beWriteInfoTag(HBE_STREAM h, const char* path) override {
    calls.push_back("infotag " + std::to_string(h) + " " + Tagged(path));
    // A failing tag is expected to become a warning, as the first test shows.
    return tag_error;
  }
};

// A WAV of `bytes` bytes in all: a 44-byte header (never looked at) and then
// 16-bit samples whose low bytes count 0, 1, 2, ...
std::string Wav(size_t bytes) {
  // Header bytes stay zero except the four marker bytes; EncodeMp3 skips all 44.
  std::string wav(bytes, '\0');
  // Sample k's low byte is k modulo 256 and its high byte zero; Wav(4444) holds (4444 - 44) / 2 =
  // 2200 samples, and an odd last byte is left zero.
  for (size_t i = 44; i + 1 < bytes; i += 2) wav[i] = static_cast<char>((i - 44) / 2);
  if (bytes >= 4) std::memcpy(wav.data(), "RIFF", 4);
  return wav;
}

class EncodeMp3Test : public ::testing::Test {
 public:
  int Encode(uint8_t stereo = 1, Mp3Report* failure = nullptr) {
    return EncodeWith({out.file(), err.file()}, stereo, failure);
  }
  int EncodeWith(const Mp3Messages& messages, uint8_t stereo = 1, Mp3Report* failure = nullptr) {
    // With loads false the layer is null and the load error text travels with it, which the
    // failure test finds in report.reason.
    return EncodeMp3(loads ? library.get() : nullptr, loads ? "" : "libx.so: missing", work_dir,
                     "/prog/final.wav", base + ".mp3", stereo, messages, failure);
  }
  // Temporary files left in the folder.
  int TempFiles() const {
    // Counts leftovers by the prefix of the temporary names that Tagged recognises.
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      n += entry.path().filename().string().starts_with(".tamboro-");
    }
    return n;
  }
  // Empty when no file exists, which the missing-folder case expects.
  std::string Output() {
    std::ifstream in(base + ".mp3", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing::TestFolder folder;
  const std::filesystem::path dir = testing::TestFolder::Native(folder.path());
  std::string base = folder.path() + "song";
  bool loads = true;
  // Replaced per case because it keeps its call record and settings.
  std::unique_ptr<FakeLibrary> library = std::make_unique<FakeLibrary>();
  BytesWorkDir work_dir;
  testing::CapturedFile out, err;
};

// A stream that cannot be closed or a tag that cannot be written spoils no
// sound: the file stays, and the report says what went wrong.
TEST_F(EncodeMp3Test, ProblemsAfterTheLastByteAreWarningsNotFailures) {
  // Each case pairs a close error and a tag error with the warning text they must produce, joined
  // by "; " when both occur.
  const struct {
    BE_ERR close_error, tag_error;
    const char* warning;
  } cases[] = {
      {0, 0, ""},
      {0, 3, "the MP3 file's VBR tag could not be written (code 3)"},
      {5, 0, "the MP3 stream could not be closed (code 5)"},
      {5, 3, "the MP3 stream could not be closed (code 5); the MP3 file's VBR tag could not be "
             "written (code 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    // A fresh library and WAV per case, so error settings and calls do not carry over.
    library = std::make_unique<FakeLibrary>();
    library->close_error = c.close_error;
    library->tag_error = c.tag_error;
    work_dir.files["/prog/final.wav"] = Wav(4444);
    Mp3Report report;
    // Errors after the last byte still return 0.
    ASSERT_EQ(Encode(1, &report), 0) << err.text();
    EXPECT_EQ(report.warning, c.warning);
    // The whole file stays: 2200 sample bytes plus the 3 from deinit.
    EXPECT_EQ(Output().size(), 2200u + 3);
  }
}

// Samples of the mix that do not fit 16 bits are counted as the encoder
// reads them.
TEST_F(EncodeMp3Test, CountsTheSamplesClippedOnTheWayIn) {
  // An in-memory work dir that keeps final.wav, so the sound can be read at full depth as well as
  // from the WAV.
  MemoryWorkDir memory("/prog/", [](std::string_view name) { return name == "final.wav"; });
  // 1.5, -2.0 and 1.0 lie at or beyond full scale; 1.0 counts because 32768 exceeds the int16
  // maximum of 32767.
  std::vector<float> samples = {0.5f, 1.5f, -2.0f, 0.25f, 1.0f, -1.0f};
  Clip mix = Clip::FromBlock(std::make_shared<SampleBlock>(1, samples), 44100);
  std::string error;
  ASSERT_TRUE(memory.WriteClip("/prog/final.wav", mix, {}, nullptr, &error, {})) << error;
  Mp3Report report;
  // Stereo flag 0 for a one-channel mix.
  ASSERT_EQ(EncodeMp3(library.get(), "", memory, "/prog/final.wav", base + ".mp3", 0,
                      {out.file(), err.file()}, &report),
            0);
  EXPECT_EQ(report.clipped, 3);  // 1.5, -2.0 and 1.0 (32768 does not fit)
}

// Asked for the mix at full depth, the encoder takes the sound itself on the
// 16-bit scale, unrounded, each channel apart, at the mix's rate (MPEG-2 for
// the lower rates); a layer without floats gets the 16-bit samples, said.
TEST_F(EncodeMp3Test, FullDepthFeedsTheSoundAsFloatsAtItsRate) {
  MemoryWorkDir memory("/prog/", [](std::string_view name) { return name == "final.wav"; });
  // Interleaved frames: left gets 0.5, -2.0, 0.25 and right gets 1.5, 1e-6, -1.0.
  const std::vector<float> samples = {0.5f, 1.5f, -2.0f, 1e-6f, 0.25f, -1.0f};  // three stereo frames
  const Clip mix = Clip::FromBlock(std::make_shared<SampleBlock>(2, samples), 48000);
  std::string error;
  ASSERT_TRUE(memory.WriteClip("/prog/final.wav", mix, {}, nullptr, &error, {})) << error;
  Mp3Report report;
  // Null streams keep the encoder silent.
  ASSERT_EQ(EncodeMp3(library.get(), "", memory, "/prog/final.wav", base + ".mp3", 1, {nullptr, nullptr},
                      &report, {}, {}, Mp3Source{48000, true}),
            0);
  EXPECT_EQ(library->config.format.LHV1.dwSampleRate, 48000u);
  // 48000 Hz is an MPEG-1 rate.
  EXPECT_EQ(library->config.format.LHV1.dwMpegVersion, MPEG1);
  // The float call counts frames, 3 here, not samples; no tag fallback is needed since infotag is
  // offered.
  EXPECT_EQ(library->calls, (std::vector<std::string>{"init", "encode floats 7 3", "deinit 7", "close 7",
                                                       "infotag 7 <unnamed file>"}));
  // Scaled by 32768 and not clipped: 0.5 to 16384, -2.0 to -65536, 0.25 to 8192.
  EXPECT_EQ(library->floats_left, (std::vector<float>{16384.0f, -65536.0f, 8192.0f}));
  // 1e-6 * 32768 is passed unrounded, far below one 16-bit step.
  EXPECT_EQ(library->floats_right, (std::vector<float>{49152.0f, 1e-6f * 32768, -32768.0f}));
  // -1.0 gives -32768, which fits, so only 1.5 and -2.0 count.
  EXPECT_EQ(report.clipped, 2);  // 1.5 and -2.0
  EXPECT_EQ(report.warning, "");

  library = std::make_unique<FakeLibrary>();
  // Without floats the encoder falls back to the WAV's 16-bit samples and says so in the warning.
  library->lacking = {BeOperation::kEncodeChunkFloat};
  ASSERT_EQ(EncodeMp3(library.get(), "", memory, "/prog/final.wav", base + ".mp3", 1, {nullptr, nullptr},
                      &report, {}, {}, Mp3Source{22050, true}),
            0);
  EXPECT_EQ(library->config.format.LHV1.dwSampleRate, 22050u);
  // 22050 Hz needs MPEG-2.
  EXPECT_EQ(library->config.format.LHV1.dwMpegVersion, MPEG2);
  // The 16-bit call counts samples of both channels: 3 frames make 6.
  EXPECT_EQ(library->calls.at(1), "encode 7 6");
  EXPECT_EQ(report.warning, "the MP3 was coded from the mix's 16-bit samples: the encoder library takes no floats");

  // A rate no MP3 has is refused before anything is written.
  library = std::make_unique<FakeLibrary>();
  // 96000 Hz is no MP3 rate, so EncodeMp3 returns -1 before opening the output.
  ASSERT_EQ(EncodeMp3(library.get(), "", memory, "/prog/final.wav", base + "-96k.mp3", 1, {nullptr, nullptr},
                      &report, {}, {}, Mp3Source{96000, true}),
            -1);
  EXPECT_EQ(report.reason, "an MP3 cannot be written at 96000 Hz, only at 22050, 24000, 32000, 44100, 48000 Hz");
  EXPECT_FALSE(std::filesystem::exists(base + "-96k.mp3"));
}

TEST_F(EncodeMp3Test, StreamsTheSamplesInChunksAndTagsTheFile) {
  work_dir.files["/prog/final.wav"] = Wav(4444);  // 2200 samples: chunks of 1000, 1000, 200
  ASSERT_EQ(Encode(1), 0) << err.text();

  // The tag is written after close and while the file still has its temporary name.
  EXPECT_EQ(library->calls, (std::vector<std::string>{
                               "init", "encode 7 1000", "encode 7 1000", "encode 7 200",
                               "deinit 7", "close 7", "infotag 7 <unnamed file>"}));
  std::string expected;
  // The fake's output bytes are the samples' low bytes, 0 to 2199 modulo 256.
  for (int i = 0; i < 2200; ++i) expected += static_cast<char>(i);
  EXPECT_EQ(Output(), expected + "END");

  // Each record divides the sample bytes read so far by the whole file size, header included:
  // 2000/4444 gives 45.00%, 4000/4444 90.01%, 4400/4444 99.01%; the spaces and carriage return
  // keep them on one terminal line.
  EXPECT_EQ(out.text(),
            "lame_enc.dll version 1.05 (9/12/2024)\n"
            "lame_enc Engine 3.100\n"
            "lame_enc homepage at http://example.org\n\n"
            "Done: 45.00%     \r"
            "Done: 90.01%     \r"
            "Done: 99.01%     \r");
  EXPECT_EQ(err.text(), "");

  const auto& c = library->config.format.LHV1;
  EXPECT_EQ(library->config.dwConfig, BE_CONFIG_LAME);
  EXPECT_EQ(c.dwStructVersion, 1u);
  // The size of BE_CONFIG, which the LAME layer requires exactly in dwStructSize.
  EXPECT_EQ(c.dwStructSize, 331u);
  EXPECT_EQ(c.dwSampleRate, 44100u);
  EXPECT_EQ(c.dwReSampleRate, 0u);
  EXPECT_EQ(c.nMode, BE_MP3_MODE_JSTEREO);
  EXPECT_EQ(c.dwBitrate, 128u);
  EXPECT_EQ(c.dwMaxBitrate, 320u);
  EXPECT_EQ(c.nPreset, 4);
  EXPECT_EQ(c.dwMpegVersion, MPEG1);
  EXPECT_EQ(c.bOriginal, 1);
  EXPECT_EQ(c.bWriteVBRHeader, 1);
  EXPECT_EQ(c.bEnableVBR, 1);
  EXPECT_EQ(c.nVBRQuality, 0);
  EXPECT_EQ(c.bNoRes, 1);
  // Everything else stays zero, the reserved bytes included.
  BE_CONFIG expected_config{};
  // Copies the config and zeroes the fields checked above; any byte left non-zero was set where it
  // should not have been.
  std::memcpy(&expected_config, &library->config, sizeof expected_config);
  auto& e = expected_config.format.LHV1;
  expected_config.dwConfig = 0;
  e.dwStructVersion = e.dwStructSize = e.dwSampleRate = e.dwBitrate = e.dwMaxBitrate = 0;
  e.dwMpegVersion = 0;
  e.nMode = e.nPreset = e.bOriginal = e.bWriteVBRHeader = e.bEnableVBR = e.bNoRes = 0;
  const std::string zeros(sizeof expected_config, '\0');
  EXPECT_EQ(std::memcmp(&expected_config, zeros.data(), zeros.size()), 0);
}

TEST_F(EncodeMp3Test, MonoFlagGivesMonoMode) {
  // 100 bytes give 28 samples.
  work_dir.files["/prog/final.wav"] = Wav(100);
  ASSERT_EQ(Encode(0), 0);
  EXPECT_EQ(library->config.format.LHV1.nMode, BE_MP3_MODE_MONO);
}

TEST_F(EncodeMp3Test, HeaderOnlyInputEncodesNothingButFinishes) {
  // 44 is a bare header; 10 and 0 are shorter than one: none has a sample, yet each stream still
  // opens, flushes, closes and is tagged.
  for (size_t size : {44, 10, 0}) {
    library->calls.clear();
    work_dir.files["/prog/final.wav"] = Wav(size);
    ASSERT_EQ(Encode(), 0) << size;
    EXPECT_EQ(library->calls, (std::vector<std::string>{"init", "deinit 7", "close 7",
                                                       "infotag 7 <unnamed file>"}))
        << size;
    EXPECT_EQ(Output(), "END");
  }
  // No progress record appears when nothing is encoded.
  EXPECT_EQ(out.text().find("Done"), std::string::npos);
}

TEST_F(EncodeMp3Test, WithoutInfoTagTheVbrHeaderIsWritten) {
  // Without the info tag operation the encoder falls back to beWriteVBRHeader for the same tag.
  library->lacking = {BeOperation::kWriteInfoTag};
  work_dir.files["/prog/final.wav"] = Wav(100);
  ASSERT_EQ(Encode(), 0);
  EXPECT_EQ(library->calls.back(), "vbrheader <unnamed file>");
}

TEST_F(EncodeMp3Test, ExistingOutputIsWrittenOver) {
  work_dir.files["/prog/final.wav"] = Wav(44);
  // The older file is longer than the new one, so an output of exactly "END" shows it was
  // replaced, not overwritten in place.
  std::ofstream(base + ".mp3") << "an older and much longer file";
  ASSERT_EQ(Encode(), 0);
  EXPECT_EQ(Output(), "END");
}

TEST_F(EncodeMp3Test, EachFailureWritesItsMessageToItsStream) {
  struct Case {
    const char* name;
    std::function<void(EncodeMp3Test&)> arrange;
    const char* out_tail;  // what standard output ends with
    std::string err;       // all that goes to standard error
    const char* reason_part;
    const char* last_call;  // the library's last call, "" for none
  };
  // The folder "none" does not exist, so the output cannot be created.
  const std::string missing_folder_base = (dir / "none" / "song").string();
  // A missing library is reported on err, missing operations on out; reason_part is searched for
  // in the report's reason.
  const Case cases[] = {
      {"library not loaded", [](EncodeMp3Test& t) { t.loads = false; }, "",
       "Error loading lame_enc.DLL", "libx.so: missing", ""},
      {"beVersion missing", [](EncodeMp3Test& t) { t.library->lacking = {BeOperation::kVersion}; },
       "Unable to get LAME interfaces", "", "lacks", ""},
      {"beWriteVBRHeader missing",
       [](EncodeMp3Test& t) { t.library->lacking = {BeOperation::kWriteVBRHeader}; },
       "Unable to get LAME interfaces", "", "lacks", ""},
      {"input missing", [](EncodeMp3Test& t) { t.work_dir.files.clear(); },
       "homepage at http://example.org\n\n", "Error opening /prog/final.wav", "/prog/final.wav",
       ""},
      {"output folder missing",
       [&](EncodeMp3Test& t) { t.base = missing_folder_base; }, "\n\n",
       "Error creating file " + missing_folder_base + ".mp3", "No such file or directory", ""},
      {"init error", [](EncodeMp3Test& t) { t.library->init_error = 2; }, "\n\n",
       "Error opening encoding stream (2)", "(code 2)", "init"},
      {"encode error",
       [](EncodeMp3Test& t) {
         // The second chunk fails, after the first progress record; the stream is still closed and
         // no tag follows.
         t.library->encode_error_at = 1;
         t.library->encode_error = 5;
       },
       "Done: 45.00%     \r", "beEncodeChunk() failed (5)", "(code 5)", "close 7"},
      {"library claims more bytes than its buffer",
       [](EncodeMp3Test& t) { t.library->buffer_size = 10; }, "\n\n",
       "beEncodeChunk() failed (5)", "(code 5)", "close 7"},
  };
  for (const Case& c : cases) {
    // Reset per case because each arrange may change base, loads and the library.
    base = folder.path() + "song";
    library = std::make_unique<FakeLibrary>();
    loads = true;
    work_dir.files["/prog/final.wav"] = Wav(4444);
    // An earlier file that every failure must leave untouched.
    std::ofstream(base + ".mp3") << "an earlier song";
    // Offsets into the captured text, so only this case's messages are compared.
    const size_t out_before = out.text().size(), err_before = err.text().size();
    c.arrange(*this);
    Mp3Report failure;
    EXPECT_EQ(Encode(1, &failure), -1) << c.name;
    const std::string new_out = out.text().substr(out_before);
    EXPECT_EQ(err.text().substr(err_before), c.err) << c.name;
    ASSERT_GE(new_out.size(), std::strlen(c.out_tail)) << c.name;
    EXPECT_EQ(new_out.substr(new_out.size() - std::strlen(c.out_tail)), c.out_tail) << c.name;
    EXPECT_NE(failure.reason.find(c.reason_part), std::string::npos)
        << c.name << ": " << failure.reason;
    // Nothing of the failed run under any name: the earlier file is as it was.
    EXPECT_EQ(Output(), base == missing_folder_base ? "" : "an earlier song") << c.name;
    EXPECT_EQ(TempFiles(), 0) << c.name;
    // An empty last_call skips the check.
    if (*c.last_call) {
      ASSERT_FALSE(library->calls.empty()) << c.name;
      EXPECT_EQ(library->calls.back(), c.last_call) << c.name;
    }
  }
}

// Into a pipe or a file the progress records would pile up, and a message
// without its line end would run into the next.
TEST_F(EncodeMp3Test, PlainLinesHaveNoProgressAndEndEachMessage) {
  work_dir.files["/prog/final.wav"] = Wav(4444);
  ASSERT_EQ(EncodeWith({out.file(), err.file(), /*plain=*/true}), 0) << err.text();
  // Plain output keeps the version lines but drops every progress record.
  EXPECT_EQ(out.text(),
            "lame_enc.dll version 1.05 (9/12/2024)\n"
            "lame_enc Engine 3.100\n"
            "lame_enc homepage at http://example.org\n\n");
  library->lacking = {BeOperation::kVersion};
  EXPECT_EQ(EncodeWith({out.file(), err.file(), true}), -1);
  // In plain mode the failure message gets its line end.
  EXPECT_TRUE(out.text().ends_with("\n\nUnable to get LAME interfaces\n")) << out.text();
  loads = false;
  EXPECT_EQ(EncodeWith({out.file(), err.file(), true}), -1);
  EXPECT_EQ(err.text(), "Error loading lame_enc.DLL\n");
}

// A quiet run's encoder says nothing; its failure is in the report.
TEST_F(EncodeMp3Test, WithoutStreamsNothingIsSaidAndTheReasonStays) {
  work_dir.files["/prog/final.wav"] = Wav(4444);
  // Null streams: the run succeeds silently and still writes the file.
  ASSERT_EQ(EncodeWith({nullptr, nullptr, true}), 0);
  EXPECT_EQ(Output().size(), 2200u + 3);
  library->init_error = 2;
  Mp3Report failure;
  EXPECT_EQ(EncodeWith({nullptr, nullptr, true}, 1, &failure), -1);
  EXPECT_NE(failure.reason.find("(code 2)"), std::string::npos) << failure.reason;
  // Neither captured stream received anything during these runs.
  EXPECT_EQ(out.text() + err.text(), "");
}

TEST_F(EncodeMp3Test, LackingAnyOperationItNeedsIsRefusedBeforeAnyCall) {
  work_dir.files["/prog/final.wav"] = Wav(100);
  // Only required operations are listed; the float chunk and the info tag have fallbacks.
  for (BeOperation lacking : {BeOperation::kInitStream, BeOperation::kEncodeChunk,
                              BeOperation::kDeinitStream, BeOperation::kCloseStream,
                              BeOperation::kVersion, BeOperation::kWriteVBRHeader}) {
    library = std::make_unique<FakeLibrary>();
    library->lacking = {lacking};
    const size_t out_before = out.text().size();
    Mp3Report failure;
    EXPECT_EQ(Encode(1, &failure), -1) << static_cast<int>(lacking);
    // Outside plain mode the message has no line end.
    EXPECT_EQ(out.text().substr(out_before), "Unable to get LAME interfaces");
    // No operation is called once one is found missing.
    EXPECT_EQ(library->calls, std::vector<std::string>{}) << static_cast<int>(lacking);
    EXPECT_FALSE(std::filesystem::exists(base + ".mp3"));
  }
  EXPECT_EQ(err.text(), "");
}

TEST_F(EncodeMp3Test, FullDiskIsAnOutputFileWriteErrorAndLeavesTheEarlierFile) {
  // The disk is made full through a POSIX file size limit, which Windows lacks.
  if (ThisSystem() == System::kWindows) GTEST_SKIP() << "a full disk is made with a POSIX file size limit";
  // Large chunks fail at once, small ones at the last bytes.
  for (uint32_t chunk : {100000u, 100u}) {
    library = std::make_unique<FakeLibrary>();
    library->chunk_samples = chunk;
    library->buffer_size = chunk;
    work_dir.files["/prog/final.wav"] = Wav(44 + 2 * 5000);
    std::ofstream(base + ".mp3") << "an earlier song";
    Mp3Report failure;
    const size_t err_before = err.text().size();
    {
      // The limit holds only within this scope, so reading Output afterwards is not affected.
      testing::FileSizeLimit full_disk(3000);
      EXPECT_EQ(Encode(1, &failure), -1) << chunk;
    }
    EXPECT_EQ(err.text().substr(err_before), "Output file write error") << chunk;
    // The reason carries the system's text for the too-large file error.
    EXPECT_NE(failure.reason.find("File too large"), std::string::npos) << failure.reason;
    EXPECT_EQ(Output(), "an earlier song");
    EXPECT_EQ(TempFiles(), 0);
    // A failed write is never tagged.
    EXPECT_EQ(std::count(library->calls.begin(), library->calls.end(), "infotag 7 <unnamed file>"), 0);
  }
}

// A link at the output name is replaced; what it pointed at is not touched.
TEST_F(EncodeMp3Test, LinkAtTheOutputNameIsReplacedNotFollowed) {
  work_dir.files["/prog/final.wav"] = Wav(4444);
  const std::string target = (dir / "precious.txt").string();
  std::ofstream(target) << "not an MP3";
  std::error_code no_link;
  // The output name is made a link to another file.
  std::filesystem::create_symlink(target, base + ".mp3", no_link);
  if (no_link && ThisSystem() == System::kWindows) GTEST_SKIP() << "links need a privilege: " << no_link.message();
  ASSERT_FALSE(no_link) << no_link.message();
  ASSERT_EQ(Encode(), 0);
  // The link itself is replaced by a regular file.
  EXPECT_FALSE(std::filesystem::is_symlink(base + ".mp3"));
  EXPECT_EQ(Output().size(), 2200u + 3);
  std::ifstream in(target);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The linked file keeps its content.
  EXPECT_EQ(kept, "not an MP3");
}

}  // namespace
}  // namespace tamboro
