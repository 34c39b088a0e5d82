#include "audio/audio_probe.h"

#include <sndfile.h>
#include <sys/stat.h>

#include "platform/paths.h"

namespace tamboro {

bool ProbeAudioFile(const std::string& path, AudioFileInfo* info, std::string* error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *error = "no such file";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = "it is a folder, not a sound file";
    return false;
  }
  // A pipe or a device would block or never end.
  if (!S_ISREG(st.st_mode)) {
    *error = WhyNoRegularFile(path);
    return false;
  }
  if (st.st_size == 0) {
    *error = "the file is empty";
    return false;
  }
  SF_INFO sf_info{};
  SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sf_info);
  if (sf == nullptr) {
    *error = std::string("not a sound file libsndfile reads: ") + sf_strerror(nullptr);
    return false;
  }
  SF_FORMAT_INFO format{};
  format.format = sf_info.format & SF_FORMAT_TYPEMASK;
  info->format = sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) == 0 && format.name
                     ? format.name
                     : "unknown";
  info->rate = sf_info.samplerate;
  info->channels = sf_info.channels;
  info->frames = sf_info.frames;
  sf_close(sf);
  return true;
}

}  // namespace tamboro
