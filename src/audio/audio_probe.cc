/*
 * Reads a sound file's header through libsndfile, without decoding it, and fills AudioFileInfo or
 * a reason. The path's kind is checked first, then the file is opened as a FileReader. It then
 * goes to libsndfile through virtual I/O backed by SoundFileInput, so a failed read shows up in
 * input.error, apart from libsndfile refusing the format.
 */
#include "audio/audio_probe.h"

#include <optional>

#include "audio/sndfile_functions.h"
#include "audio/sound_file_input.h"
#include "platform/file_reader.h"
#include "platform/paths.h"

namespace tamboro {

bool ProbeAudioFile(const std::string& path, AudioFileInfo* info, std::string* error) {
  // An empty path names nothing here (KindOfPath takes it for the working folder).
  switch (path.empty() ? PathKind::kNothing : KindOfPath(path)) {
    case PathKind::kNothing: *error = "no such file"; return false;
    case PathKind::kFolder: *error = "it is a folder, not a sound file"; return false;
    // A pipe or a device would block or never end.
    case PathKind::kOther: *error = WhyNoRegularFile(path); return false;
    case PathKind::kFile: break;
  }
  // One `why` serves both the open failure and a failure to load libsndfile.
  std::string why;
  std::optional<FileReader> file = FileReader::Open(path, &why);
  if (!file) {
    *error = "it cannot be read: " + why;
    return false;
  }
  // An empty file gets its own reason here, before libsndfile is loaded.
  if (file->size() == 0) {
    *error = "the file is empty";
    return false;
  }
  const SndfileFunctions* lib = Sndfile(&why);
  if (lib == nullptr) {
    *error = "it cannot be read: " + why;
    return false;
  }
  SoundFileInput input{std::move(*file), {}};
  SF_VIRTUAL_IO io = SoundFileInput::Io();
  SF_INFO sf_info{};
  SNDFILE* sf = lib->open_virtual(&io, SFM_READ, &sf_info, &input);
  if (sf == nullptr) {
    *error = input.error.empty() ? std::string("not a sound file libsndfile reads: ") + lib->strerror(nullptr)
                                 : "it cannot be read: " + input.error;
    return false;
  }
  SF_FORMAT_INFO format{};
  // Only the major type bits are looked up; a failed command or null name gives "unknown".
  format.format = sf_info.format & SF_FORMAT_TYPEMASK;
  info->format = lib->command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) == 0 && format.name
                     ? format.name
                     : "unknown";
  info->rate = sf_info.samplerate;
  info->channels = sf_info.channels;
  info->frames = sf_info.frames;
  lib->close(sf);
  return true;
}

}  // namespace tamboro
