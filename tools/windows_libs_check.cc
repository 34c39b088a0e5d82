// Proves the Windows library prefix that tools/windows_libs builds: cross-built
// against it and run under Wine by `tools/windows_libs --check`, which reads
// what this writes back with sox and mpg123 on the build machine.
//
//   windows_libs_check.exe <in.wav>
//
// Reads the WAV through libsndfile; writes it as out.flac, as out.ogg (Vorbis)
// and as drüm.flac; resamples it to 48 kHz through libsoxr into out-48k.wav; loads
// lame_enc.dll from beside the program, says its version and encodes the WAV
// as out.mp3 through the BladeEnc calls, with the settings the program uses.
#include <windows.h>

// The header asks GCC to pack its records in a place where GCC ignores it:
// lame_enc.dll, built by GCC, lays them out unpacked, as this program does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include <lame_enc/BladeMP3EncDLL.h>
#pragma GCC diagnostic pop
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kResampledRate = 48000;

struct Sound {
  int rate = 0;
  int channels = 0;
  std::vector<short> samples;  // interleaved
  sf_count_t Frames() const { return static_cast<sf_count_t>(samples.size()) / channels; }
};

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

bool Fail(const std::string& what) {
  std::fprintf(stderr, "windows_libs_check: %s\n", what.c_str());
  return false;
}

// On Windows sf_open takes a name in the ANSI code page, not UTF-8: a UTF-8
// name goes to sf_wchar_open as UTF-16.
std::wstring Utf16(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide.data(), size);
  wide.resize(static_cast<size_t>(size) - 1);
  return wide;
}

bool ReadSound(const std::string& path, Sound& sound) {
  SF_INFO info{};
  const std::wstring wide = Utf16(path);
  if (wide.empty()) return Fail("not UTF-8: " + path);
  SndfilePtr file(sf_wchar_open(wide.c_str(), SFM_READ, &info));
  if (!file) return Fail("cannot read " + path + ": " + sf_strerror(nullptr));
  sound.rate = info.samplerate;
  sound.channels = info.channels;
  sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  if (sf_readf_short(file.get(), sound.samples.data(), info.frames) != info.frames) {
    return Fail("short read from " + path + ": " + sf_strerror(file.get()));
  }
  return true;
}

bool WriteSound(const std::string& path, int format, const Sound& sound) {
  SF_INFO info{};
  info.samplerate = sound.rate;
  info.channels = sound.channels;
  info.format = format;
  const std::wstring wide = Utf16(path);
  if (wide.empty()) return Fail("not UTF-8: " + path);
  SndfilePtr file(sf_wchar_open(wide.c_str(), SFM_WRITE, &info));
  if (!file) return Fail("cannot write " + path + ": " + sf_strerror(nullptr));
  if (sf_writef_short(file.get(), sound.samples.data(), sound.Frames()) != sound.Frames()) {
    return Fail("short write to " + path + ": " + sf_strerror(file.get()));
  }
  if (sf_close(file.release()) != 0) return Fail("cannot finish " + path);
  std::printf("libsndfile wrote %s\n", path.c_str());
  return true;
}

bool Resample(const Sound& in, int rate, Sound& out) {
  out.rate = rate;
  out.channels = in.channels;
  const size_t frames = static_cast<size_t>(in.Frames()) * rate / in.rate;
  out.samples.resize(frames * in.channels);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  size_t used = 0;
  size_t made = 0;
  const soxr_error_t error = soxr_oneshot(in.rate, rate, in.channels, in.samples.data(), in.Frames(), &used,
                                          out.samples.data(), frames, &made, &io, &quality, nullptr);
  if (error) return Fail(std::string("soxr: ") + error);
  out.samples.resize(made * in.channels);
  std::printf("libsoxr %s resampled %zu frames at %d Hz to %zu at %d Hz\n", soxr_version(), used, in.rate,
              made, rate);
  return true;
}

// lame_enc.dll's calls, looked up by name as the program looks them up.
struct BladeEnc {
  HMODULE dll = nullptr;
  BEVERSION version = nullptr;
  BEINITSTREAM init = nullptr;
  BEENCODECHUNK encode = nullptr;
  BEDEINITSTREAM deinit = nullptr;
  BECLOSESTREAM close = nullptr;

  ~BladeEnc() {
    if (dll) FreeLibrary(dll);
  }
  template <typename F>
  bool Find(const char* name, F& call) {
    call = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    return call != nullptr || Fail(std::string("lame_enc.dll has no ") + name);
  }
  bool Load() {
    dll = LoadLibraryW(L"lame_enc.dll");
    if (!dll) return Fail("cannot load lame_enc.dll: error " + std::to_string(GetLastError()));
    return Find(TEXT_BEVERSION, version) && Find(TEXT_BEINITSTREAM, init) &&
           Find(TEXT_BEENCODECHUNK, encode) && Find(TEXT_BEDEINITSTREAM, deinit) &&
           Find(TEXT_BECLOSESTREAM, close);
  }
};

BE_CONFIG Mp3Config(const Sound& sound) {
  BE_CONFIG config{};
  config.dwConfig = BE_CONFIG_LAME;
  auto& lhv1 = config.format.LHV1;
  lhv1.dwStructVersion = CURRENT_STRUCT_VERSION;
  lhv1.dwStructSize = sizeof config;
  lhv1.dwSampleRate = sound.rate;
  lhv1.nMode = sound.channels == 2 ? BE_MP3_MODE_JSTEREO : BE_MP3_MODE_MONO;
  lhv1.dwBitrate = 128;
  lhv1.dwMaxBitrate = 320;
  lhv1.nPreset = LQP_R3MIX;
  lhv1.dwMpegVersion = MPEG1;
  lhv1.bOriginal = TRUE;
  lhv1.bWriteVBRHeader = TRUE;
  lhv1.bEnableVBR = TRUE;
  lhv1.bNoRes = TRUE;
  return config;
}

bool EncodeMp3(BladeEnc& be, const Sound& sound, const char* path) {
  BE_CONFIG config = Mp3Config(sound);
  DWORD chunk = 0;  // samples (all channels) per call
  DWORD buffer_size = 0;
  HBE_STREAM stream = nullptr;
  if (BE_ERR error = be.init(&config, &chunk, &buffer_size, &stream); error != BE_ERR_SUCCESSFUL) {
    return Fail("beInitStream: error " + std::to_string(error));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path, "wb"), std::fclose);
  if (!out) {
    be.close(stream);
    return Fail(std::string("cannot write ") + path);
  }
  std::vector<BYTE> buffer(buffer_size);
  bool ok = true;
  auto put = [&](DWORD bytes) {
    ok = ok && std::fwrite(buffer.data(), 1, bytes, out.get()) == bytes;
  };
  for (size_t at = 0; ok && at < sound.samples.size(); at += chunk) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(chunk, sound.samples.size() - at));
    DWORD bytes = 0;
    // The interface takes a writable pointer but only reads the samples.
    if (be.encode(stream, count, const_cast<PSHORT>(sound.samples.data() + at), buffer.data(), &bytes) !=
        BE_ERR_SUCCESSFUL) {
      ok = Fail("beEncodeChunk failed");
    }
    put(bytes);
  }
  DWORD bytes = 0;
  if (ok && be.deinit(stream, buffer.data(), &bytes) != BE_ERR_SUCCESSFUL) ok = Fail("beDeinitStream failed");
  put(bytes);
  be.close(stream);
  if (!ok) return Fail(std::string("could not encode ") + path);
  if (std::fclose(out.release()) != 0) return Fail(std::string("cannot finish ") + path);
  std::printf("lame_enc.dll wrote %s (%lu samples a call)\n", path, static_cast<unsigned long>(chunk));
  return true;
}

bool Check(const std::string& wav) {
  Sound sound;
  if (!ReadSound(wav, sound)) return false;
  std::printf("%s\n", sf_version_string());
  std::printf("read %s: %d Hz, %d channels, %lld frames\n", wav.c_str(), sound.rate, sound.channels,
              static_cast<long long>(sound.Frames()));
  if (!WriteSound("out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, sound) ||
      !WriteSound("dr\xC3\xBCm.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, sound) ||
      !WriteSound("out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, sound)) {
    return false;
  }
  Sound resampled;
  if (!Resample(sound, kResampledRate, resampled) ||
      !WriteSound("out-48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, resampled)) {
    return false;
  }

  BladeEnc be;
  if (!be.Load()) return false;
  BE_VERSION version{};
  be.version(&version);
  std::printf("lame_enc.dll: DLL %u.%u, engine %u.%u, built %04u-%02u-%02u, %s\n",
              version.byDLLMajorVersion, version.byDLLMinorVersion, version.byMajorVersion,
              version.byMinorVersion, version.wYear, version.byMonth, version.byDay, version.zHomepage);
  std::printf("BladeEnc records as this compiler lays them out: BE_CONFIG %zu bytes, BE_VERSION %zu, "
              "HBE_STREAM %zu\n",
              sizeof(BE_CONFIG), sizeof(BE_VERSION), sizeof(HBE_STREAM));
  return EncodeMp3(be, sound, "out.mp3");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_libs_check <in.wav>\n");
    return 2;
  }
  return Check(argv[1]) ? 0 : 1;
}
