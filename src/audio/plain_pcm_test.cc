// The program's own reader of plain PCM WAV and AIFF files against
// libsndfile, which reads every other file: each file it takes must be the
// same sound libsndfile reads, bit for bit, and each it leaves must still
// decode as libsndfile decodes it.
#include "audio/plain_pcm.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/audio_decoding.h"

namespace tamboro {
namespace {

// A file in a string, for libsndfile to write and read.
struct Memory {
  // The whole file's bytes, and the offset libsndfile reads or writes at next.
  std::string bytes;
  sf_count_t at = 0;
};
sf_count_t Length(void* u) { return static_cast<sf_count_t>(static_cast<Memory*>(u)->bytes.size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* u) {
  auto* m = static_cast<Memory*>(u);
  const sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
  // SEEK_SET counts from the start, SEEK_CUR from `at`, and anything else from the end. A result
  // below zero is held at 0, so from `at` 10, SEEK_CUR with -20 lands on 0. A seek past the end is
  // kept, and a later Write grows the string to reach it.
  m->at = std::max<sf_count_t>(0, whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset);
  return m->at;
}
sf_count_t Read(void* dst, sf_count_t n, void* u) {
  auto* m = static_cast<Memory*>(u);
  // Copies at most what lies between `at` and the end. When `at` is at or past the end, the count
  // is clamped to 0 and nothing is copied.
  const sf_count_t count = std::clamp<sf_count_t>(static_cast<sf_count_t>(m->bytes.size()) - m->at, 0, n);
  std::memcpy(dst, m->bytes.data() + m->at, static_cast<size_t>(count));
  m->at += count;
  return count;
}
sf_count_t Write(const void* src, sf_count_t n, void* u) {
  auto* m = static_cast<Memory*>(u);
  // Overwrites in place and grows the string only when the write runs past its end. This lets
  // libsndfile seek back and rewrite header fields after the data.
  const size_t end = static_cast<size_t>(m->at + n);
  if (m->bytes.size() < end) m->bytes.resize(end);
  std::memcpy(m->bytes.data() + m->at, src, static_cast<size_t>(n));
  m->at += n;
  return n;
}
sf_count_t Tell(void* u) { return static_cast<Memory*>(u)->at; }
// The callback table libsndfile calls, given a Memory as its user data.
SF_VIRTUAL_IO kIo{Length, Seek, Read, Write, Tell};

// Random 32-bit values, full scale at both ends included: every bit a
// 24-bit file keeps is exercised.
std::string WriteSound(int format, int channels, int rate, int frames, const char* title = nullptr) {
  Memory memory;
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = rate;
  // The file is built in `memory` and never touches disk.
  SNDFILE* sf = sf_open_virtual(&kIo, SFM_WRITE, &info, &memory);
  EXPECT_NE(sf, nullptr) << sf_strerror(nullptr);
  if (sf == nullptr) return {};
  if (title != nullptr) sf_set_string(sf, SF_STR_TITLE, title);
  // Seeded from the case's format, channels and rate, so each case writes the same samples on
  // every run.
  std::mt19937 random(static_cast<uint32_t>(format + channels * 7 + rate));
  std::vector<int> samples(static_cast<size_t>(frames * channels));
  for (int& s : samples) s = static_cast<int>(random());
  // The first two samples are forced to the extremes, so a case needs at least two samples in all.
  samples[0] = INT32_MIN;
  samples[1] = INT32_MAX;
  // libsndfile narrows the 32-bit values to the format's own depth, such as 16 or 24 bits.
  sf_writef_int(sf, samples.data(), frames);
  sf_close(sf);
  return memory.bytes;
}

struct Sound {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;
};

Sound LibsndfileReads(const std::string& bytes) {
  // A fresh copy of the file, read from offset 0.
  Memory memory{bytes};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&kIo, SFM_READ, &info, &memory);
  // A file libsndfile cannot open gives channels 0. The second test uses that to expect an error
  // from the program too.
  if (sf == nullptr) return {};
  Sound sound{info.channels, info.samplerate, std::vector<float>(static_cast<size_t>(info.frames * info.channels))};
  // Sized first from the header's frame count, then cut to the frames actually read, times
  // channels.
  sound.samples.resize(static_cast<size_t>(sf_readf_float(sf, sound.samples.data(), info.frames) * info.channels));
  sf_close(sf);
  return sound;
}

Sound ProgramDecodes(const std::string& bytes, std::string* error) {
  Clip clip;
  // On failure, error is filled and an empty Sound (channels 0) is returned.
  if (!DecodeAudioBytes(std::make_shared<const std::string>(bytes), "x.wav", &clip, error)) return {};
  Sound sound{clip.channels(), clip.rate(), std::vector<float>(static_cast<size_t>(clip.frames() * clip.channels()))};
  clip.Render(0, clip.frames(), sound.samples.data());
  return sound;
}

void ExpectSameBits(const Sound& ours, const Sound& theirs) {
  ASSERT_EQ(ours.channels, theirs.channels);
  ASSERT_EQ(ours.rate, theirs.rate);
  ASSERT_EQ(ours.samples.size(), theirs.samples.size());
  // Compared as bytes rather than as floats, so -0.0 against 0.0, or NaNs with different bits,
  // count as different.
  EXPECT_EQ(std::memcmp(ours.samples.data(), theirs.samples.data(), ours.samples.size() * sizeof(float)), 0);
}

TEST(PlainPcmTest, ReadsWhatLibsndfileWritesAsLibsndfileReadsIt) {
  struct Case {
    int format;
    int channels;
    int rate;
  };
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},   {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000},   {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 96000},
      {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100}, {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1, 192000},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100},  {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 11025},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 88200},  {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8, 44100},
  };
  for (const Case& c : cases) {
    for (const char* title : {static_cast<const char*>(nullptr), "a title"}) {
      // Names the case in any failure inside the loop.
      SCOPED_TRACE("format " + std::to_string(c.format) + ", " + std::to_string(c.channels) + " channels at " +
                   std::to_string(c.rate) + (title ? ", titled" : ""));
      const std::string bytes = WriteSound(c.format, c.channels, c.rate, 3000, title);
      const std::optional<PcmLayout> layout = FindPlainPcm(bytes);
      // A WAV's title is in a LIST chunk, which libsndfile parses: the file
      // is left to it. An AIFF's is a plain text chunk.
      const bool wav = (c.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_AIFF;
      ASSERT_EQ(layout.has_value(), !(wav && title));
      if (layout) {
        EXPECT_EQ(layout->frames, 3000);
      }
      std::string error;
      // Holds whichever reader handled the file: the program's own reader when a layout was found,
      // libsndfile otherwise.
      ExpectSameBits(ProgramDecodes(bytes, &error), LibsndfileReads(bytes));
      EXPECT_EQ(error, "");
    }
  }
}

// Whatever is not a plain layout is libsndfile's, and decodes as it says.
TEST(PlainPcmTest, LeavesEveryOtherFileToLibsndfile) {
  const std::string plain = WriteSound(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 400);
  const std::string aiff = WriteSound(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, 400);
  // Returns a copy of the file with `part` inserted at byte `at`.
  auto with = [](std::string bytes, size_t at, const std::string& part) { return bytes.insert(at, part); };
  // The length is given explicitly because the literal holds NUL bytes. The chunk is an id, a
  // little-endian size of 3, three data bytes and a pad byte: 12 bytes.
  const std::string odd_chunk = std::string("abcd\x03\0\0\0xyz\0", 12);
  // A chunk whose size field says 4 and whose four bytes follow; 12 bytes in all.
  const std::string short_smpl = std::string("smpl\x04\0\0\0\x2c\x01\0\0", 12);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"float", WriteSound(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 400)},
      {"8-bit", WriteSound(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 44100, 400)},
      {"32-bit", WriteSound(SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 44100, 400)},
      {"AIFF float (AIFC)", WriteSound(SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 44100, 400)},
      {"FLAC", WriteSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 400)},
      {"cut short", plain.substr(0, plain.size() - 101)},
      {"a stray byte after", plain + "x"},
      {"an unknown chunk of odd size", with(plain, 36, odd_chunk)},
      {"a chunk libsndfile parses, cut short (found by fuzzing)", with(plain, 36, short_smpl)},
      {"a rate of 3 Hz", [&] {
         std::string b = plain;
         // In a canonical WAV header, bytes 24 to 27 hold the little-endian sample rate, so the
         // rate becomes 3.
         b[24] = 3, b[25] = b[26] = b[27] = 0;
         return b;
       }()},
      {"an AIFF rate that is no whole number", [&] {
         std::string b = aiff;
         const size_t comm = b.find("COMM");
         // The offsets skip 8 bytes of chunk id and size, then 8 bytes of channels, frame count
         // and sample size. They then step 9 bytes into the 10-byte extended-precision rate.
         b[comm + 8 + 8 + 9] = 1;  // the mantissa's last byte
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case must be refused by the plain reader.
    EXPECT_FALSE(FindPlainPcm(c.bytes).has_value());
    std::string error;
    const Sound ours = ProgramDecodes(c.bytes, &error);
    const Sound theirs = LibsndfileReads(c.bytes);
    // When libsndfile cannot open a file, the program must report an error. When libsndfile opens
    // it, the program may still refuse it, and only a sound both decode is compared.
    if (theirs.channels == 0) {
      EXPECT_NE(error, "");
    } else if (error.empty()) {
      ExpectSameBits(ours, theirs);
    }
  }
}

}  // namespace
}  // namespace tamboro
