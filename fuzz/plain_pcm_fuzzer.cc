// Fuzzes the program's own reader of plain PCM WAV and AIFF files against
// libsndfile: whatever bytes it takes as a plain file, libsndfile must read
// as the same sound, frame for frame and bit for bit, since the program
// reads such files itself and leaves every other to libsndfile.
#include <sndfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/plain_pcm.h"
#include "fuzz_support.h"

namespace {

struct Memory {
  const std::string* bytes;
  sf_count_t at = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
  const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
  m->at = std::clamp<sf_count_t>(to, 0, size);
  return m->at;
}
sf_count_t Read(void* dst, sf_count_t n, void* user) {
  auto* m = static_cast<Memory*>(user);
  const sf_count_t count = std::clamp<sf_count_t>(static_cast<sf_count_t>(m->bytes->size()) - m->at, 0, n);
  std::memcpy(dst, m->bytes->data() + m->at, static_cast<size_t>(count));
  m->at += count;
  return count;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->at; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  using tamboro::fuzz::Fail;
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  const std::optional<PcmLayout> layout = FindPlainPcm(*bytes);
  if (!layout) return 0;  // libsndfile's to read, as the sample decoder's target fuzzes

  Memory memory{bytes.get()};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (sf == nullptr) Fail(std::string("taken as plain PCM, refused by libsndfile: ") + sf_strerror(nullptr));
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(sf, sf_close);
  if (info.channels != layout->channels || info.samplerate != layout->rate || info.frames != layout->frames) {
    Fail("channels, rate or length differ from libsndfile's");
  }
  const size_t values = static_cast<size_t>(layout->frames * layout->channels);
  std::vector<float> theirs(values + 1), ours(values + 1);
  if (sf_readf_float(sf, theirs.data(), layout->frames) != layout->frames) Fail("libsndfile read fewer frames");
  PlainPcmSource source(bytes, *layout);
  int64_t got = 0;
  std::string why;
  if (!source.Read(ours.data(), layout->frames + 1, &got, &why) || got != layout->frames) {
    Fail("the plain reader read a different number of frames");
  }
  if (std::memcmp(theirs.data(), ours.data(), values * sizeof(float)) != 0) Fail("a sample differs from libsndfile's");
  return 0;
}
