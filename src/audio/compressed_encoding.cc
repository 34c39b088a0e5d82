#include "audio/compressed_encoding.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "audio/audio_encoding.h"
#include "audio/mix.h"
#include "platform/interrupt.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

namespace tamboro {
namespace {

// The scale of QuantiseTo16, undone for the encoder that takes floats.
constexpr float kSixteenBitScale = 32768.0f;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// What libsndfile is asked for, a row per type.
struct SndfileType {
  CompressedFileType type;
  std::string_view extension;  // lower case, without the dot
  const char* name;            // in messages
  const char* codec;           // in messages about the codec's settings
  int format;                  // libsndfile's major format and subtype
  bool codes_floats;           // the codec takes floats, not 16-bit samples
  std::optional<double> quality;  // the codec's VBR quality, where it has one
};

constexpr SndfileType kSndfileTypes[] = {
    {CompressedFileType::kFlac, "flac", "FLAC", "FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
     /*codes_floats=*/false, std::nullopt},
    {CompressedFileType::kOggVorbis, "ogg", "Ogg Vorbis", "Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS,
     /*codes_floats=*/true, kVorbisQuality},
};

const SndfileType& RowOf(CompressedFileType type) {
  for (const SndfileType& row : kSndfileTypes) {
    if (row.type == type) return row;
  }
  // Every enumerator has a row; the table's test writes each.
  std::abort();
}

}  // namespace

bool CompressedFileTypeOf(const std::string& path, CompressedFileType* type) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < FileNameStart(path)) return false;  // a dot in a folder's name
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const SndfileType& row : kSndfileTypes) {
    if (ext == row.extension) {
      *type = row.type;
      return true;
    }
  }
  return false;
}

namespace {

// libsndfile's writes through our file, so that a failed write keeps the
// system's reason ("No space left on device") where libsndfile itself would
// say only "Unspecified internal error.".
struct FileIo {
  OutputFile& out;
  std::string& failure;  // the first failed write's reason

  static FileIo& Of(void* self) { return *static_cast<FileIo*>(self); }
  static sf_count_t Length(void* self) { return Of(self).out.Size(); }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) { return Of(self).out.Seek(offset, whence); }
  static sf_count_t Read(void* data, sf_count_t count, void* self) {
    const int64_t got = Of(self).out.Read(data, static_cast<size_t>(count));
    return got < 0 ? 0 : got;
  }
  static sf_count_t Write(const void* data, sf_count_t count, void* self) {
    FileIo& io = Of(self);
    std::string why;
    if (!io.out.WriteAll(data, static_cast<size_t>(count), &why)) {
      if (io.failure.empty()) io.failure = why;
      return 0;
    }
    return count;
  }
  static sf_count_t Tell(void* self) { return Of(self).out.Seek(0, SEEK_CUR); }
};

SF_VIRTUAL_IO kFileIo = {FileIo::Length, FileIo::Seek, FileIo::Read, FileIo::Write, FileIo::Tell};

}  // namespace

bool WriteCompressedAudioFile(const std::string& path, const Clip& clip, CompressedFileType type,
                              int64_t* clipped, std::string* error, const OnNameTaken& on_taken) {
  std::string write_failure;  // as FileIo saw it
  const auto fail = [&](const std::string& why) {
    // The write's own failure says more than the library's word for it.
    *error = write_failure.empty() ? "cannot write \"" + path + "\": " + why : write_failure;
    return false;
  };
  const SndfileType& row = RowOf(type);
  SF_INFO info{};
  info.samplerate = clip.rate();
  info.channels = clip.channels();
  info.format = row.format;
  if (!sf_format_check(&info)) {
    return fail(std::string("a ") + row.name + " file cannot hold " + std::to_string(clip.channels()) +
                " channels at " + std::to_string(clip.rate()) + " Hz");
  }
  std::optional<OutputFile> out = OutputFile::Create(path, error, on_taken);
  if (!out) return false;
  // Declared after `out`, so it is closed before the temporary file goes.
  FileIo io{*out, write_failure};
  SndfileHandle file(sf_open_virtual(&kFileIo, SFM_WRITE, &info, &io));
  if (!file) return fail(sf_strerror(nullptr));
  if (row.quality) {
    double quality = *row.quality;
    if (sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality) != SF_TRUE) {
      return fail(std::string("the ") + row.codec + " quality could not be set: " + sf_strerror(file.get()));
    }
  }

  const int channels = clip.channels();
  std::vector<float> floats(static_cast<size_t>(kRenderFrames * channels));
  std::vector<int16_t> pcm(floats.size());
  int64_t clipped_total = 0;
  for (int64_t frame = 0; frame < clip.frames(); frame += kRenderFrames) {
    // A long mix is made as it is written: this is where an interrupted run
    // notices, and `out` takes its temporary file with it.
    ThrowIfInterrupted();
    const int64_t n = std::min(kRenderFrames, clip.frames() - frame);
    const size_t samples = static_cast<size_t>(n * channels);
    clip.Render(frame, n, floats.data());
    clipped_total += QuantiseTo16(floats.data(), samples, pcm.data());
    sf_count_t written = 0;
    if (!row.codes_floats) {
      written = sf_writef_short(file.get(), pcm.data(), n);
    } else {
      // A codec of floats: the 16-bit values go back to that scale, so the
      // file sounds as the WAV would.
      std::transform(pcm.begin(), pcm.begin() + samples, floats.begin(),
                     [](int16_t s) { return static_cast<float>(s) / kSixteenBitScale; });
      written = sf_writef_float(file.get(), floats.data(), n);
    }
    if (written != n) return fail(sf_strerror(file.get()));
  }
  // Closing writes the encoder's last blocks (and FLAC's header totals).
  if (const int closed = sf_close(file.release()); closed != SF_ERR_NO_ERROR) {
    return fail(sf_error_number(closed));
  }
  if (!out->Commit(error)) return false;
  if (clipped) *clipped = clipped_total;
  return true;
}

}  // namespace tamboro
