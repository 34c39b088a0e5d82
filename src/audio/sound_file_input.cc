/*
 * Supplies libsndfile's virtual I/O callbacks over a SoundFileInput's FileReader, with the user
 * pointer being the SoundFileInput itself. Seeks resolve whence against the reader's start,
 * position or size. Reads loop until the count is met or the reader stops, and keep only the first
 * failure's reason.
 */
#include "audio/sound_file_input.h"

#include <cstdio>

namespace tamboro {
namespace {

SoundFileInput& Input(void* user) { return *static_cast<SoundFileInput*>(user); }

sf_count_t Length(void* user) { return static_cast<sf_count_t>(Input(user).file.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  FileReader& file = Input(user).file;
  const sf_count_t from = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<sf_count_t>(file.position())
                                               : static_cast<sf_count_t>(file.size());
  // A target before the file's start fails with -1 and leaves the position alone: at position 4,
  // SEEK_CUR with offset -5 gives -1.
  if (offset < -from) return -1;
  file.Seek(static_cast<uint64_t>(from + offset));
  return static_cast<sf_count_t>(file.position());
}

sf_count_t Read(void* data, sf_count_t n, void* user) {
  SoundFileInput& input = Input(user);
  sf_count_t done = 0;
  while (done < n) {
    std::string why;
    const int64_t got = input.file.Read(static_cast<char*>(data) + done, static_cast<size_t>(n - done), &why);
    if (got < 0 && input.error.empty()) input.error = why;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// The file is read only: every write reports no bytes taken.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<sf_count_t>(Input(user).file.position()); }

}  // namespace

SF_VIRTUAL_IO SoundFileInput::Io() { return {Length, Seek, Read, Write, Tell}; }

}  // namespace tamboro
