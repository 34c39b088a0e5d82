#pragma once
// A file on disk read by libsndfile through its virtual I/O, the file opened
// by the platform: so every system takes UTF-8 names (libsndfile's own
// sf_open reads a name in the ANSI code page on Windows), and only a
// regular file is read.
//
//   std::optional<FileReader> file = FileReader::Open(path, &why);
//   SoundFileInput input{std::move(*file)};
//   SF_VIRTUAL_IO io = SoundFileInput::Io();
//   SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &input);  // input outlives sf

#include <sndfile.h>

#include <string>

#include "platform/file_reader.h"

namespace tamboro {

struct SoundFileInput {
  FileReader file;
  std::string error;  // the first read that failed: the decoder sees only an early end

  // The callbacks, each given a SoundFileInput; nothing is written.
  static SF_VIRTUAL_IO Io();
};

}  // namespace tamboro
